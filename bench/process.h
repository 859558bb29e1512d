// Runs a command as a separate process and reports its wall time, processor time and peak
// memory (the child's maximum resident set), the median over several runs. Shared by the
// benchmark executables.
#pragma once

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace tiefbild::bench {

using Clock = std::chrono::steady_clock;

inline double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    const std::size_t n = values.size();
    return n % 2 == 1 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2;
}

inline double Milliseconds(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

struct ProcessFigure {
    bool ok = false;
    int exitCode = -1;
    double ms = 0;     // wall time
    double cpuMs = 0;  // user and system time, less disturbed by other load on the machine
    long peakKiB = 0;
};

// Runs argv with standard input from inputPath, standard output to /dev/null and standard error
// to errPath (or /dev/null). The child's peak RSS includes what it inherited at fork, so a caller
// should be small when it runs this.
inline bool RunOnce(const std::vector<std::string>& argv, const std::string& inputPath,
                    ProcessFigure& figure, const std::string& errPath = "/dev/null") {
    const auto start = Clock::now();
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        const int in = open(inputPath.c_str(), O_RDONLY);
        const int out = open("/dev/null", O_WRONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || out < 0 || err < 0 || dup2(in, 0) < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0)
            _exit(127);
        std::vector<char*> args;
        for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    rusage usage{};
    if (wait4(pid, &status, 0, &usage) != pid) return false;
    figure.ms = Milliseconds(Clock::now() - start);
    figure.peakKiB = usage.ru_maxrss;
    auto toMs = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + t.tv_usec / 1e3;
    };
    figure.cpuMs = toMs(usage.ru_utime) + toMs(usage.ru_stime);
    figure.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return figure.exitCode == 0;
}

// The median times and the largest peak over `runs` runs; ok only when every run exited 0.
inline ProcessFigure TimeProcess(const std::vector<std::string>& argv, const std::string& inputPath,
                                 int runs, const std::string& errPath = "/dev/null") {
    ProcessFigure figure;
    std::vector<double> times, cpuTimes;
    for (int i = 0; i < runs; ++i) {
        ProcessFigure run;
        const bool ok = RunOnce(argv, inputPath, run, errPath);
        figure.exitCode = run.exitCode;
        figure.peakKiB = std::max(figure.peakKiB, run.peakKiB);
        times.push_back(run.ms);
        cpuTimes.push_back(run.cpuMs);
        if (!ok) {
            figure.ms = run.ms;
            figure.cpuMs = run.cpuMs;
            return figure;
        }
    }
    figure.ok = true;
    figure.ms = Median(times);
    figure.cpuMs = Median(cpuTimes);
    return figure;
}

}  // namespace tiefbild::bench
