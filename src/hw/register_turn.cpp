#include "hw/register_turn.h"

const wchar_t REGISTER_TURN_NAME[] = L"Halyx register turn";

RegisterTurn::RegisterTurn() : mutex_(CreateMutexW(nullptr, FALSE, REGISTER_TURN_NAME)), held_(false)
{
    if (mutex_) {
        DWORD waited = WaitForSingleObject(mutex_, REGISTER_TURN_WAIT_MS);
        held_ = waited == WAIT_OBJECT_0 || waited == WAIT_ABANDONED;
    }
}

RegisterTurn::~RegisterTurn()
{
    if (!mutex_)
        return;
    if (held_)
        ReleaseMutex(mutex_);
    CloseHandle(mutex_);
}
