// The device manager's list of active drivers, kept with the chip so that a registration lives
// as long as the device is up, in every process.
#include <cwchar>
#include "soc/soc_state.h"

namespace {

SocDevice* find_name(SocState* state, const wchar_t* prefix, uint32_t index)
{
    for (SocDevice& d : state->devices) {
        if (d.id != 0 && d.index == index && _wcsicmp(d.prefix, prefix) == 0)
            return &d;
    }
    return nullptr;
}

SocDevice* find_id(SocState* state, uint32_t id)
{
    if (id == 0)
        return nullptr;
    for (SocDevice& d : state->devices) {
        if (d.id == id)
            return &d;
    }
    return nullptr;
}

}  // namespace

bool soc_device_add(SocDevice* device)
{
    SocLocked state;
    if (!state)
        return false;
    if (find_name(state.get(), device->prefix, device->index) != nullptr) {
        SetLastError(ERROR_DEVICE_IN_USE);
        return false;
    }
    // Ids are not reused within one power-on, and 0 is none: the last one is never given.
    if (state->device_next_id == UINT32_MAX) {
        SetLastError(ERROR_TOO_MANY_NAMES);
        return false;
    }
    for (SocDevice& d : state->devices) {
        if (d.id != 0)
            continue;
        SocChange next(state.get(), &state->device_next_id, sizeof state->device_next_id);
        SocChange record(state.get(), &d, sizeof d);
        device->id = state->device_next_id++;
        d = *device;
        return true;
    }
    SetLastError(ERROR_TOO_MANY_NAMES);
    return false;
}

bool soc_device_find(const wchar_t* prefix, uint32_t index, SocDevice* device)
{
    SocLocked state;
    if (!state)
        return false;
    const SocDevice* d = find_name(state.get(), prefix, index);
    if (d == nullptr)
        return false;
    *device = *d;
    return true;
}

bool soc_device_by_id(uint32_t id, SocDevice* device)
{
    SocLocked state;
    if (!state)
        return false;
    const SocDevice* d = find_id(state.get(), id);
    if (d == nullptr)
        return false;
    *device = *d;
    return true;
}

bool soc_device_remove(uint32_t id)
{
    SocLocked state;
    if (!state)
        return false;
    SocDevice* d = find_id(state.get(), id);
    if (d == nullptr)
        return false;
    SocChange record(state.get(), d, sizeof *d);
    *d = SocDevice();
    return true;
}
