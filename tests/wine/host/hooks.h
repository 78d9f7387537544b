#pragma once
// Watching what the filter does on the test thread while an entry point runs: the windows it
// creates and the positions it gives its progress bar. Thread hooks, one of each at a time.

#include <windows.h>

#include <string>
#include <vector>

namespace host {

// Captions of the top-level windows created on this thread while the object lives.
class CreatedWindows {
public:
    CreatedWindows();
    ~CreatedWindows();
    CreatedWindows(const CreatedWindows &) = delete;
    CreatedWindows &operator=(const CreatedWindows &) = delete;
    const std::vector<std::string> &Captions() const { return captions_; }
    bool Saw(const char *caption) const;

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HHOOK hook_ = nullptr;
    std::vector<std::string> captions_;
};

// Every position sent to a progress bar of this thread (PBM_SETPOS) while the object lives.
class ProgressPositions {
public:
    ProgressPositions();
    ~ProgressPositions();
    ProgressPositions(const ProgressPositions &) = delete;
    ProgressPositions &operator=(const ProgressPositions &) = delete;
    const std::vector<int> &Sent() const { return sent_; }

private:
    static LRESULT CALLBACK Hook(int code, WPARAM wp, LPARAM lp);
    HHOOK hook_ = nullptr;
    std::vector<int> sent_;
};

}  // namespace host
