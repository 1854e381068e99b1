// Mantis_Compute as its callers see it: on the host the static library, on Windows the real
// Mantis.dll, loaded by name and called through its export.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "mantis.h"
#include "pi_reference.h"

#ifdef MANTIS_LOAD_DLL
#include <windows.h>
#endif

namespace {

typedef int (*ComputeFn)(int, char*, int);

// Returns null if the DLL or its export cannot be found, which SetUp turns into a failed test. The
// static handle means the library is loaded on the first call and stays loaded for the later
// tests.
ComputeFn compute()
{
#ifdef MANTIS_LOAD_DLL
    static HMODULE dll = LoadLibraryW(L"Mantis.dll");
    if (dll == nullptr)
        return nullptr;
    // The step through void* avoids compiler warnings about casting directly between unrelated
    // function pointer types.
    return reinterpret_cast<ComputeFn>(reinterpret_cast<void*>(GetProcAddress(dll, "Mantis_Compute")));
#else
    return &Mantis_Compute;
#endif
}

// Compared with the hash of the 10,000 digits alone, without the terminator.
const char* const ten_thousand_digest = "2a32257c1b63c17b152835a29b8f832c1beb4d04d1594e18632104cf29243309";

class MantisApi : public ::testing::Test {
protected:
    void SetUp() override
    {
        fn_ = compute();
        ASSERT_NE(fn_, nullptr) << "Mantis_Compute not found";
        ASSERT_FALSE(pi_reference().empty()) << "reference digits missing or damaged";
    }
    ComputeFn fn_ = nullptr;
};

TEST_F(MantisApi, TenThousandDigitsHashToTheReferenceDigest)
{
    std::vector<char> buffer(10001, 'x');
    int result = fn_(10000, buffer.data(), 10001);
    // Success is judged by the low 16 bits alone, here and in the tests below, while a failure
    // must return exactly 0.
    ASSERT_NE(result & 0xFFFF, 0);
    EXPECT_EQ(buffer[10000], '\0');
    EXPECT_EQ(sha256_text(buffer.data(), 10000), ten_thousand_digest);
}

TEST_F(MantisApi, DigitsEqualTheReferenceAndTheBufferEndsAfterTheTerminator)
{
    for (int digits : {1, 2, 10, 1000, 9999, 100000}) {
        // The call is told of digits + 1 bytes, but eight more than digits exist. For 10 digits,
        // indexes 0 to 9 hold digits, 10 the terminator, and 11 must still be '#'.
        std::vector<char> buffer(std::size_t(digits) + 8, '#');
        ASSERT_NE(fn_(digits, buffer.data(), digits + 1) & 0xFFFF, 0) << digits;
        EXPECT_EQ(std::string(buffer.data(), std::size_t(digits)),
                  pi_reference().substr(0, std::size_t(digits)))
            << digits;
        EXPECT_EQ(buffer[std::size_t(digits)], '\0') << digits;
        EXPECT_EQ(buffer[std::size_t(digits) + 1], '#') << digits;
    }
}

struct Rejected {
    const char* what;
    int digits;
    int capacity;
    bool null_buffer;
};

TEST_F(MantisApi, EveryFailureReturnsZeroAndLeavesTheBufferUntouched)
{
    // Each case breaks one rule. Ten digits need 11 bytes, so a capacity of 10 is one short; above
    // the maximum the capacity would suffice, so only the count is wrong.
    const Rejected cases[] = {
        {"no digits", 0, 16, false},
        {"negative count", -5, 16, false},
        {"above the maximum", MANTIS_MAX_DIGITS + 1, MANTIS_MAX_DIGITS + 2, false},
        {"no room for the terminator", 10, 10, false},
        {"zero capacity", 10, 0, false},
        {"negative capacity", 10, -1, false},
        {"null buffer", 10, 11, true},
    };
    for (const Rejected& c : cases) {
        // Only 64 bytes exist whatever capacity a case claims, so the call has to refuse before it
        // writes anything.
        std::vector<char> buffer(64, '\x5a');
        int result = fn_(c.digits, c.null_buffer ? nullptr : buffer.data(), c.capacity);
        EXPECT_EQ(result, 0) << c.what;
        EXPECT_EQ(std::string(buffer.begin(), buffer.end()), std::string(64, '\x5a')) << c.what;
    }
}

TEST_F(MantisApi, ConcurrentCallsShareNothing)
{
    // Different lengths make the calls overlap at different stages and give each thread its own
    // expected result.
    const int digits[] = {3000, 5000, 7000, 4000};
    std::vector<std::string> results(4);
    std::vector<std::thread> threads;
    for (int i = 0; i < 4; ++i) {
        // The index is captured by value because the loop changes it. The arrays are captured by
        // reference and outlive the threads, which are joined below; each thread writes only its
        // own element, so no lock is needed. A failed call leaves its string empty, and the
        // comparison at the end reports it.
        threads.emplace_back([this, i, &digits, &results] {
            std::vector<char> buffer(std::size_t(digits[i]) + 1);
            if ((fn_(digits[i], buffer.data(), digits[i] + 1) & 0xFFFF) != 0)
                results[i] = buffer.data();
        });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(results[i], pi_reference().substr(0, std::size_t(digits[i]))) << digits[i];
}

}  // namespace
