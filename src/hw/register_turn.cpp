/*
 * The constructor takes the named mutex, and the destructor hands back whatever handle that left
 * in mutex_, null included.
 */
#include "hw/register_turn.h"
#include "base/named_mutex.h"

const wchar_t REGISTER_TURN_NAME[] = L"Halyx register turn";

RegisterTurn::RegisterTurn() : mutex_(nullptr)
{
    take_named_mutex(REGISTER_TURN_NAME, REGISTER_TURN_WAIT_MS, &mutex_);
}

RegisterTurn::~RegisterTurn()
{
    release_named_mutex(mutex_);
}
