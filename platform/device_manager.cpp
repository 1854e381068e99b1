// The Windows CE device manager on the desktop.  Registrations live in the simulated device's
// state (soc/soc.h), as the device manager keeps its active drivers in the registry; each
// process loads a registered driver itself when it first opens the device.  A device handle is
// an unnamed event, so it is unique among all the process's handles, and a small table maps it
// to the driver and the open context.
#include <cwchar>
#include "ce_layer.h"
#include "driver/stream_interface.h"
#include "soc/soc.h"

namespace {

// A driver whose registration is gone keeps its slot while handles are open on it, so this table
// can be full although the device's own list has room.
const uint32_t DRIVER_SLOTS = 8;
const uint32_t HANDLE_SLOTS = 32;
const size_t PREFIX_UNITS = 3;
// A device name has room for one digit, so "HWB9:" is the last name of its prefix.
const DWORD HIGHEST_INDEX = 9;
// The longest name built is a prefix with "_IOControl": 13 characters and the terminator.
const size_t ENTRY_NAME_BYTES = 32;

// A loaded driver is known by boot_id and device_id together, because a registration's id is
// unique only within one power-on. Device handles point at these slots, so a driver must stay in
// its slot while handles is not 0.
struct Driver {
    HMODULE module;  // null: the slot is free
    uint64_t boot_id;
    uint32_t device_id;  // the registration it was loaded for
    DWORD device_context;
    uint32_t handles;  // open device handles in this process
    StreamInit init;
    StreamDeinit deinit;
    StreamOpen open;
    StreamClose close;
    StreamIOControl io_control;
};

struct DeviceHandle {
    HANDLE handle;  // null: the slot is free
    // Points into drivers; the driver's handles count keeps it loaded for as long as this entry
    // exists.
    Driver* driver;
    DWORD open_context;
};

Driver drivers[DRIVER_SLOTS];
DeviceHandle device_handles[HANDLE_SLOTS];
volatile LONG device_handle_count = 0;  // lets other handles pass without the lock
// Guards both tables within this process; other processes have tables of their own. The drivers'
// entry points are called with it held, and an SRW lock is not recursive, so a driver must not
// open or register a device from inside one of them.
SRWLOCK table_lock = SRWLOCK_INIT;

class Exclusive {
public:
    Exclusive() { AcquireSRWLockExclusive(&table_lock); }
    ~Exclusive() { ReleaseSRWLockExclusive(&table_lock); }
    Exclusive(const Exclusive&) = delete;
    Exclusive& operator=(const Exclusive&) = delete;
};

class Shared {
public:
    Shared() { AcquireSRWLockShared(&table_lock); }
    ~Shared() { ReleaseSRWLockShared(&table_lock); }
    Shared(const Shared&) = delete;
    Shared& operator=(const Shared&) = delete;
};

bool is_letter(wchar_t c)
{
    return (c >= L'A' && c <= L'Z') || (c >= L'a' && c <= L'z');
}

bool valid_prefix(LPCWSTR prefix)
{
    if (prefix == nullptr)
        return false;
    // A shorter text stops the loop at its terminator, which is no letter, so nothing is read past
    // its end.
    for (size_t i = 0; i < PREFIX_UNITS; ++i) {
        if (!is_letter(prefix[i]))
            return false;
    }
    return prefix[PREFIX_UNITS] == 0;
}

// "HWB0:" gives "HWB" and 0.
bool parse_device_name(LPCWSTR name, wchar_t* prefix, DWORD* index)
{
    if (name == nullptr)
        return false;
    for (size_t i = 0; i < PREFIX_UNITS; ++i) {
        if (!is_letter(name[i]))
            return false;
    }
    wchar_t digit = name[PREFIX_UNITS];
    // The order of the tests matters: "HWB0" fails at the missing colon, before the unit after its
    // terminator would be read.
    if (digit < L'0' || digit > L'9' || name[PREFIX_UNITS + 1] != L':' || name[PREFIX_UNITS + 2] != 0) {
        return false;
    }
    wmemcpy(prefix, name, PREFIX_UNITS);
    prefix[PREFIX_UNITS] = 0;
    *index = static_cast<DWORD>(digit - L'0');
    return true;
}

// A driver's Init or Open failed: its own error, or `fallback` when it set none.
DWORD driver_error(DWORD fallback)
{
    // Tells the driver's own error from an older one only if the caller cleared the last error
    // before calling the driver.
    DWORD error = GetLastError();
    return error != ERROR_SUCCESS ? error : fallback;
}

// Builds the export's name from the prefix and the suffix: "HWB" and "_Init" give "HWB_Init". The
// prefix is ASCII letters (valid_prefix), so narrowing it loses nothing.
FARPROC entry_point(HMODULE module, const wchar_t* prefix, const char* suffix)
{
    char name[ENTRY_NAME_BYTES];
    size_t n = 0;
    for (; n < PREFIX_UNITS; ++n)
        name[n] = static_cast<char>(prefix[n]);
    for (; *suffix != 0 && n + 1 < ENTRY_NAME_BYTES; ++suffix)
        name[n++] = *suffix;
    name[n] = 0;
    return GetProcAddress(module, name);
}

template <typename Entry>
bool resolve(HMODULE module, const wchar_t* prefix, const char* suffix, Entry* entry)
{
    *entry = reinterpret_cast<Entry>(reinterpret_cast<void*>(entry_point(module, prefix, suffix)));
    return *entry != nullptr;
}

// Loads the driver into this process and initialises it; on failure the slot stays free and the
// last error says why.
bool load_driver(Driver* d, const wchar_t* dll, const wchar_t* prefix, DWORD context)
{
    HMODULE module = LoadLibraryW(dll);
    if (module == nullptr)
        return false;
    if (!resolve(module, prefix, "_Init", &d->init) || !resolve(module, prefix, "_Deinit", &d->deinit) ||
        !resolve(module, prefix, "_Open", &d->open) || !resolve(module, prefix, "_Close", &d->close) ||
        !resolve(module, prefix, "_IOControl", &d->io_control)) {
        // Freed before the error is set, since FreeLibrary may change the last error.
        FreeLibrary(module);
        SetLastError(ERROR_PROC_NOT_FOUND);
        return false;
    }
    // Cleared so that driver_error sees only what Init itself sets.
    SetLastError(ERROR_SUCCESS);
    DWORD device_context = d->init(context);
    if (device_context == 0) {
        DWORD error = driver_error(ERROR_GEN_FAILURE);
        FreeLibrary(module);
        SetLastError(error);
        return false;
    }
    // Setting module is what takes the slot, so it waits until Init has succeeded. The entry
    // points written above mean nothing while module is null. The caller still has to fill in
    // boot_id and device_id.
    d->module = module;
    d->device_context = device_context;
    d->handles = 0;
    return true;
}

void unload_driver(Driver* d)
{
    // Kept across the calls below, so that a caller can unload on its failure path and still
    // report the first error.
    DWORD error = GetLastError();
    // Deinit is code inside the module, so it has to run before the module is freed.
    d->deinit(d->device_context);
    FreeLibrary(d->module);
    *d = Driver();
    SetLastError(error);
}

// A driver loaded here for a registration that is gone (deregistered, or the device rebooted
// or was exchanged for another state file) is unloaded once no handle of this process uses it.
void unload_stale_drivers()
{
    uint64_t boot_id = soc_boot_id();
    for (Driver& d : drivers) {
        // A driver still in use is passed over here; ce_CloseHandle calls this function again
        // after it has given up a handle.
        if (d.module == nullptr || d.handles != 0)
            continue;
        SocDevice record;
        // The boot id is compared first: after a reboot the same device id may belong to another
        // registration.
        if (d.boot_id != boot_id || !soc_device_by_id(d.device_id, &record))
            unload_driver(&d);
    }
}

Driver* loaded_driver(const SocDevice& record, uint64_t boot_id)
{
    for (Driver& d : drivers) {
        if (d.module != nullptr && d.boot_id == boot_id && d.device_id == record.id)
            return &d;
    }
    return nullptr;
}

// The slot found is not reserved: it counts as free until load_driver sets its module, so the
// caller holds the lock exclusively from here on.
Driver* free_driver_slot()
{
    for (Driver& d : drivers) {
        if (d.module == nullptr)
            return &d;
    }
    SetLastError(ERROR_TOO_MANY_MODULES);
    return nullptr;
}

DeviceHandle* find_handle(HANDLE handle)
{
    // Free slots hold a null handle, so a search for null would match one of them.
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE)
        return nullptr;
    for (DeviceHandle& h : device_handles) {
        if (h.handle == handle)
            return &h;
    }
    return nullptr;
}

HANDLE open_device(const wchar_t* prefix, DWORD index, DWORD access, DWORD share)
{
    if (!soc_attach())
        return INVALID_HANDLE_VALUE;
    Exclusive locked;
    // Done first, so that the slots of drivers no longer registered are free for the one that may
    // be loaded below.
    unload_stale_drivers();
    SocDevice record;
    if (!soc_device_find(prefix, index, &record)) {
        SetLastError(ERROR_FILE_NOT_FOUND);
        return INVALID_HANDLE_VALUE;
    }
    // A handle slot is found before the driver is loaded, so a full table fails without running
    // driver code.
    DeviceHandle* slot = nullptr;
    for (DeviceHandle& h : device_handles) {
        if (h.handle == nullptr) {
            slot = &h;
            break;
        }
    }
    if (slot == nullptr) {
        SetLastError(ERROR_TOO_MANY_OPEN_FILES);
        return INVALID_HANDLE_VALUE;
    }
    uint64_t boot_id = soc_boot_id();
    Driver* driver = loaded_driver(record, boot_id);
    if (driver == nullptr) {
        driver = free_driver_slot();
        // Takes the prefix from the record, not from the caller: the lookup ignores case, but
        // GetProcAddress does not, and "hwb_Init" would not be found for "HWB_Init".
        if (driver == nullptr || !load_driver(driver, record.dll, record.prefix, record.context)) {
            return INVALID_HANDLE_VALUE;
        }
        driver->boot_id = boot_id;
        driver->device_id = record.id;
    }
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    // The driver stays loaded without handles here, and the next open finds it through
    // loaded_driver.
    if (event == nullptr)
        return INVALID_HANDLE_VALUE;
    SetLastError(ERROR_SUCCESS);
    DWORD open_context = driver->open(driver->device_context, access, share);
    if (open_context == 0) {
        // Read before CloseHandle, which may change the last error.
        DWORD error = driver_error(ERROR_OPEN_FAILED);
        CloseHandle(event);
        SetLastError(error);
        return INVALID_HANDLE_VALUE;
    }
    slot->handle = event;
    slot->driver = driver;
    slot->open_context = open_context;
    ++driver->handles;
    // Raised once the slot is complete and before the handle is returned, so whoever holds a
    // device handle finds the count above 0 and looks it up.
    InterlockedIncrement(&device_handle_count);
    SetLastError(ERROR_SUCCESS);
    return event;
}

}  // namespace

// Loads and initialises the driver here before recording it, so a DLL that lacks an entry point or
// whose Init fails is not registered. On success the driver stays loaded in this process with no
// handles, ready for the first open.
HANDLE WINAPI RegisterDevice(LPCWSTR prefix, DWORD index, LPCWSTR dll, DWORD context)
{
    if (!valid_prefix(prefix) || index > HIGHEST_INDEX || dll == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return nullptr;
    }
    wchar_t path[MAX_PATH];
    if (!ce_desktop_path(dll, path, MAX_PATH) || !soc_attach())
        return nullptr;
    Exclusive locked;
    unload_stale_drivers();
    SocDevice record = SocDevice();
    if (soc_device_find(prefix, index, &record)) {
        SetLastError(ERROR_DEVICE_IN_USE);
        return nullptr;
    }
    Driver* driver = free_driver_slot();
    if (driver == nullptr || !load_driver(driver, path, prefix, context))
        return nullptr;
    // Other processes load exactly the file that was loaded here.
    wcscpy(record.prefix, prefix);
    record.index = index;
    record.context = context;
    DWORD n = GetModuleFileNameW(driver->module, record.dll, SOC_PATH_UNITS);
    // GetModuleFileNameW returns the buffer's size when it had to cut the path, hence the test for
    // n >= SOC_PATH_UNITS. The add can still find the name taken, because the lock does not keep
    // other processes from registering it since the search above.
    if (n == 0 || n >= SOC_PATH_UNITS || !soc_device_add(&record)) {
        if (n >= SOC_PATH_UNITS)
            SetLastError(ERROR_FILENAME_EXCED_RANGE);
        unload_driver(driver);
        return nullptr;
    }
    driver->boot_id = soc_boot_id();
    driver->device_id = record.id;
    SetLastError(ERROR_SUCCESS);
    // The result is the registration's id, not a kernel handle: it is meant for DeregisterDevice
    // and is not in the handle table. An id is not 0, so it differs from the null of a failure.
    return reinterpret_cast<HANDLE>(static_cast<uintptr_t>(record.id));
}

BOOL WINAPI DeregisterDevice(HANDLE device)
{
    uintptr_t id = reinterpret_cast<uintptr_t>(device);
    // On a 64-bit system a larger value would be cut by the cast below and could name another
    // registration: 0x100000001 would become 1.
    if (id == 0 || id > UINT32_MAX || !soc_attach()) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    Exclusive locked;
    if (!soc_device_remove(static_cast<uint32_t>(id))) {
        SetLastError(ERROR_INVALID_HANDLE);
        return FALSE;
    }
    // With the record gone, this process's copy is unloaded now, or at the last ce_CloseHandle if
    // handles are still open.
    unload_stale_drivers();
    return TRUE;
}

HANDLE WINAPI ce_CreateFileW(LPCWSTR name, DWORD access, DWORD share, LPSECURITY_ATTRIBUTES security,
                             DWORD creation, DWORD flags, HANDLE template_file)
{
    wchar_t prefix[PREFIX_UNITS + 1];
    DWORD index = 0;
    // A device name such as "HWB0:" goes to its driver, and security, creation, flags and
    // template_file are then not used. Other names are taken as file paths.
    if (parse_device_name(name, prefix, &index))
        return open_device(prefix, index, access, share);
    wchar_t path[MAX_PATH];
    if (!ce_desktop_path(name, path, MAX_PATH))
        return INVALID_HANDLE_VALUE;
    return CreateFileW(path, access, share, security, creation, flags, template_file);
}

BOOL WINAPI ce_DeviceIoControl(HANDLE handle, DWORD code, LPVOID in, DWORD in_size, LPVOID out,
                               DWORD out_size, LPDWORD returned, LPOVERLAPPED overlapped)
{
    if (device_handle_count != 0) {
        // Shared, so that several I/O controls can run at once, while ce_CloseHandle waits for
        // them and cannot unload the driver under a running call.
        Shared locked;
        const DeviceHandle* h = find_handle(handle);
        if (h != nullptr) {
            return h->driver->io_control(h->open_context, code, static_cast<PBYTE>(in), in_size,
                                         static_cast<PBYTE>(out), out_size, returned);
        }
    }
    return DeviceIoControl(handle, code, in, in_size, out, out_size, returned, overlapped);
}

BOOL WINAPI ce_CloseHandle(HANDLE handle)
{
    if (device_handle_count != 0) {
        Exclusive locked;
        DeviceHandle* h = find_handle(handle);
        if (h != nullptr) {
            // The handle is given up whatever Close answers; its answer and error are only passed
            // on to the caller.
            BOOL closed = h->driver->close(h->open_context);
            DWORD error = GetLastError();
            // The system may hand this value out again at once. The lock, held until the slot is
            // cleared, keeps another thread from matching the new handle to this device.
            CloseHandle(h->handle);
            --h->driver->handles;
            *h = DeviceHandle();
            InterlockedDecrement(&device_handle_count);
            unload_stale_drivers();
            SetLastError(closed ? ERROR_SUCCESS : error);
            return closed;
        }
    }
    // Reached for a handle that is not in the table, after the lock has been released.
    return CloseHandle(handle);
}
