#pragma once

#include <atomic>
#include <cstdint>

// A number never handed out before in this run. Hit points and kits are known by it whatever
// their names or places; an address may be reused once its object is gone, this may not.
inline std::uint64_t newIdentity()
{
    static std::atomic<std::uint64_t> last{0};
    return ++last;
}
