// The processes attached to a state, so that a hang of the chip ends them all, as a frozen device
// ends every program on it.  Each is told through an event of its own name, which a thread of
// its main module waits for: a process that ends itself passes its exit code on to whoever
// started it, also the shell that runs Wine, where one ended from outside would show 0.
#include <cstdio>
#include "soc/soc_state.h"

namespace {

// How long a process that was told may take to end before it is ended from outside, and how long
// that may take; the chip stays locked meanwhile, so no write of theirs reaches it.
const DWORD TOLD_TO_END_MS = 2000;
const DWORD ENDED_FROM_OUTSIDE_MS = 2000;
const size_t EVENT_NAME_UNITS = 64;

void event_name(int64_t word, wchar_t* name)
{
    swprintf(name, EVENT_NAME_UNITS, L"Local\\Halyx SoC freeze %016llX",
             static_cast<unsigned long long>(word));
}

SocProcessSlot* slot_of(SocState* state, int64_t word)
{
    for (SocProcessSlot& p : state->processes) {
        if (p.word == word)
            return &p;
    }
    return nullptr;
}

void free_slot(SocState* state, SocProcessSlot* slot)
{
    SocChange change(state, slot, sizeof *slot);
    *slot = SocProcessSlot();
}

// A free slot, made by forgetting processes that have ended when there is none.
SocProcessSlot* free_or_freed_slot(SocState* state)
{
    SocProcessSlot* empty = slot_of(state, 0);
    if (empty != nullptr)
        return empty;
    for (SocProcessSlot& p : state->processes) {
        if (soc_process_gone(p.word))
            free_slot(state, &p);
    }
    return slot_of(state, 0);
}

// The process that a lock word names, with the access asked for; null when it has ended or its
// id now belongs to another process.
HANDLE open_named(int64_t word, DWORD access)
{
    HANDLE process =
        OpenProcess(access | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, soc_word_process_id(word));
    if (process == nullptr)
        return nullptr;
    uint64_t started = 0;
    if (!soc_process_start(process, &started) || soc_lock_word(soc_word_process_id(word), started) != word) {
        CloseHandle(process);
        return nullptr;
    }
    return process;
}

// Set by the listening thread once it waits: a process that ends while a thread of it is still
// starting can make Wine report an error of its own.
volatile LONG listener_waits = 0;
// How long a start of the listener may take before the process goes on without waiting for it.
const DWORD LISTENER_START_MS = 5000;

DWORD WINAPI wait_to_be_ended(void* event)
{
    InterlockedExchange(&listener_waits, 1);
    if (WaitForSingleObject(static_cast<HANDLE>(event), INFINITE) == WAIT_OBJECT_0)
        TerminateProcess(GetCurrentProcess(), SOC_FROZEN_EXIT_CODE);
    return 0;
}

// A copy of the simulation in a library could be unloaded under its thread; the main module
// never is.
bool in_main_module()
{
    HMODULE own = nullptr;
    if (!GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                            reinterpret_cast<LPCWSTR>(&wait_to_be_ended), &own)) {
        return false;
    }
    return own == GetModuleHandleW(nullptr);
}

volatile LONG listening = 0;

}  // namespace

void soc_process_attach(SocState* state, bool observer)
{
    int64_t self = soc_self_word();
    SocProcessSlot* slot = slot_of(state, self);
    if (slot == nullptr)
        slot = free_or_freed_slot(state);
    // With every slot taken by live processes, this one is ended at its next access instead.
    if (slot == nullptr)
        return;
    SocChange change(state, slot, sizeof *slot);
    slot->word = self;
    if (slot->attachments < SOC_ATTACHMENTS_MAX)
        ++slot->attachments;
    if (observer)
        slot->observer = 1;
}

void soc_process_detach(SocState* state)
{
    SocProcessSlot* slot = slot_of(state, soc_self_word());
    if (slot == nullptr)
        return;
    if (slot->attachments > 1) {
        SocChange change(state, slot, sizeof *slot);
        --slot->attachments;
    } else {
        free_slot(state, slot);
    }
}

void soc_process_observe(SocState* state)
{
    SocProcessSlot* slot = slot_of(state, soc_self_word());
    if (slot == nullptr || slot->observer != 0)
        return;
    SocChange change(state, slot, sizeof *slot);
    slot->observer = 1;
}

bool soc_process_observes(const SocState* state)
{
    int64_t self = soc_self_word();
    for (const SocProcessSlot& p : state->processes) {
        if (p.word == self)
            return p.observer != 0;
    }
    return false;
}

void soc_end_other_processes(SocState* state)
{
    int64_t self = soc_self_word();
    HANDLE ending[SOC_PROCESS_CAPACITY];
    uint32_t count = 0;
    for (SocProcessSlot& p : state->processes) {
        int64_t word = p.word;
        if (word == 0 || word == self || p.observer != 0)
            continue;
        free_slot(state, &p);
        HANDLE process = open_named(word, SYNCHRONIZE | PROCESS_TERMINATE);
        if (process == nullptr)
            continue;
        wchar_t name[EVENT_NAME_UNITS];
        event_name(word, name);
        HANDLE told = OpenEventW(EVENT_MODIFY_STATE, FALSE, name);
        if (told != nullptr) {
            SetEvent(told);
            CloseHandle(told);
        }
        ending[count++] = process;
    }
    for (uint32_t i = 0; i < count; ++i) {
        if (WaitForSingleObject(ending[i], TOLD_TO_END_MS) != WAIT_OBJECT_0) {
            TerminateProcess(ending[i], SOC_FROZEN_EXIT_CODE);
            WaitForSingleObject(ending[i], ENDED_FROM_OUTSIDE_MS);
        }
        CloseHandle(ending[i]);
    }
}

void soc_process_listen()
{
    if (listening != 0 || !in_main_module())
        return;
    if (InterlockedCompareExchange(&listening, 1, 0) != 0)
        return;
    wchar_t name[EVENT_NAME_UNITS];
    event_name(soc_self_word(), name);
    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, name);
    if (event == nullptr)
        return;
    HANDLE thread = CreateThread(nullptr, 0, wait_to_be_ended, event, 0, nullptr);
    if (thread == nullptr) {
        CloseHandle(event);
        listening = 0;
        return;
    }
    DWORD start = GetTickCount();
    while (listener_waits == 0 && GetTickCount() - start < LISTENER_START_MS)
        Sleep(0);
    CloseHandle(thread);
}
