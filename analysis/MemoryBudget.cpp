#include "analysis/MemoryBudget.h"

#include <unistd.h>

#include <fstream>
#include <sstream>
#include <string>

namespace {

constexpr std::size_t kFallback = std::size_t{1} << 30;

// MemAvailable of /proc/meminfo in bytes, or 0.
std::size_t AvailableBytes()
{
    std::ifstream meminfo("/proc/meminfo");
    std::string line;
    while (std::getline(meminfo, line)) {
        if (!line.starts_with("MemAvailable:")) continue;
        std::istringstream fields(line.substr(line.find(':') + 1));
        unsigned long long kb = 0;
        if (fields >> kb) return static_cast<std::size_t>(kb) * 1024;
    }
    // Kernels before 3.14 do not estimate it: the free pages are a lower bound.
    const long pages = sysconf(_SC_AVPHYS_PAGES), pageSize = sysconf(_SC_PAGESIZE);
    return pages > 0 && pageSize > 0 ? static_cast<std::size_t>(pages) * static_cast<std::size_t>(pageSize) : 0;
}

} // namespace

std::size_t DefaultMemoryBudget()
{
    const std::size_t available = AvailableBytes();
    return available > 0 ? available / 2 : kFallback;
}
