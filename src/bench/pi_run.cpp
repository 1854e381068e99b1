/*
 * Loads Mantis.dll, times one call of its exported function and compares the digest of the digits
 * with a fixed reference. load_mantis fills the MantisLibrary whose compute goes to run_verified,
 * and free_mantis must wait until no such call is running.
 */
#include "bench/pi_run.h"
#include "bench/sha256.h"
#include "base/program_folder.h"
#include "base/text.h"

const wchar_t REFERENCE_DIGEST[] = L"2a32257c1b63c17b152835a29b8f832c1beb4d04d1594e18632104cf29243309";

const wchar_t MANTIS_FILE[] = L"Mantis.dll";
const wchar_t MANTIS_EXPORT[] = L"Mantis_Compute";

bool load_mantis(MantisLibrary* library)
{
    library->module = nullptr;
    library->compute = nullptr;
    wchar_t path[MAX_PATH];
    if (!program_file_path(MANTIS_FILE, path))
        return false;
    HMODULE module = LoadLibraryW(path);
    if (module == nullptr)
        return false;
    FARPROC entry = GetProcAddressW(module, MANTIS_EXPORT);
    if (entry == nullptr) {
        // The module is let go here because the caller gets a cleared library and could not free
        // it.
        FreeLibrary(module);
        return false;
    }
    library->module = module;
    // void (*)() converts to any function type without a warning.
    library->compute = reinterpret_cast<MantisCompute>(reinterpret_cast<void (*)()>(entry));
    return true;
}

void free_mantis(MantisLibrary* library)
{
    if (library->module != nullptr)
        FreeLibrary(library->module);
    library->module = nullptr;
    library->compute = nullptr;
}

void run_verified(MantisCompute compute, uint8_t* digits, VerifiedRun* out)
{
    uint32_t t0 = GetTickCount();
    int returned = compute(BENCH_DIGITS, reinterpret_cast<char*>(digits), DIGIT_BUFFER_BYTES);
    // Unsigned subtraction keeps the time right when the tick count wraps to 0 during the call.
    out->elapsed_ms = GetTickCount() - t0;
    // Only these 16 bits decide: a return of 0x10000 gives 0 and counts as a failure.
    out->result = static_cast<uint16_t>(returned & 0xFFFF);
    out->digest_match = false;
    out->digest_hex[0] = 0;
    if (out->result != 0) {
        sha256_hex(digits, static_cast<uint32_t>(BENCH_DIGITS), out->digest_hex);
        out->digest_match = compare_nocase(out->digest_hex, REFERENCE_DIGEST) == 0;
    }
}
