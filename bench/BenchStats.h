// Small helpers of the storage benchmarks: the spread of a set of times and
// the process's memory as the kernel counts it.
#ifndef BENCH_STATS_H
#define BENCH_STATS_H

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <vector>

namespace bench {

struct Spread {
	double median = 0;
	double low = 0;
	double high = 0;
};

inline Spread SpreadOf(std::vector<double> values)
{
	Spread spread;
	if (values.empty())
		return spread;
	std::sort(values.begin(), values.end());
	size_t n = values.size();
	spread.median = n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
	spread.low = values.front();
	spread.high = values.back();
	return spread;
}

// A field of /proc/self/status in KiB ("VmHWM", "VmRSS"); -1 when missing.
// Unlike ru_maxrss, VmHWM belongs to this process image alone.
inline long StatusKilobytes(const char* field)
{
	FILE* status = fopen("/proc/self/status", "r");
	if (status == nullptr)
		return -1;
	char line[256];
	long value = -1;
	size_t length = strlen(field);
	while (fgets(line, sizeof(line), status) != nullptr) {
		if (strncmp(line, field, length) == 0 && line[length] == ':') {
			value = strtol(line + length + 1, nullptr, 10);
			break;
		}
	}
	fclose(status);
	return value;
}

// Starts a new peak: VmHWM drops to the present resident size. False
// where the kernel cannot (the peak then covers the whole run).
inline bool ResetPeak()
{
	int fd = open("/proc/self/clear_refs", O_WRONLY);
	if (fd < 0)
		return false;
	bool done = write(fd, "5", 1) == 1;
	close(fd);
	return done;
}

inline double Milliseconds(std::chrono::steady_clock::duration duration)
{
	return std::chrono::duration<double, std::milli>(duration).count();
}

template<typename Code> double TimeMilliseconds(Code code)
{
	auto start = std::chrono::steady_clock::now();
	code();
	return Milliseconds(std::chrono::steady_clock::now() - start);
}

} // namespace bench

#endif // BENCH_STATS_H
