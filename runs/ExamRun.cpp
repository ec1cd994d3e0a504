/*
 * Counts an exam's seconds down and formats them, and moves an exam run through its phases,
 * reporting which hand-in is the first.
 */
#include "runs/ExamRun.h"

#include <cstdio>

#include "runs/Scoring.h"

namespace runs {

ExamClock::ExamClock(std::int64_t examMinutes, std::int64_t handInMinutes)
    : total_(examMinutes * 60), gate_(handInMinutes * 60), remaining_(total_) {}

ExamClock::Tick ExamClock::tick() {
    // With 1 second left the tick is already the time-out, so ticking never takes remaining below
    // 1.
    if (remaining_ < 2) return Tick::TimeUp;
    --remaining_;
    return Tick::Counting;
}

std::string ExamClock::RemainingText() const { return "剩余时间 " + MyFnMdl::FormatTimeUsed(remaining_); }

std::string ExamClock::UsedText() const { return MyFnMdl::FormatTimeUsed(used()); }

std::int64_t ExamClock::MinutesLeft() const {
    const std::int64_t r = remaining_ < 0 ? 0 : remaining_;
    std::int64_t m = r / 60;
    const std::int64_t rest = r % 60;
    // Halves go to even: 90 s gives 2 minutes, and 150 s also gives 2.
    if (rest > 30 || (rest == 30 && m % 2 == 1)) ++m;
    return m;
}

bool ExamRun::HandIn() {
    if (phase_ == ExamPhase::Ended) return false;
    phase_ = ExamPhase::HandedIn;
    // A later hand-in still moves the run to HandedIn but returns false.
    if (scored_) return false;
    scored_ = true;
    return true;
}

void ExamRun::Correct() {
    if (phase_ == ExamPhase::HandedIn) phase_ = ExamPhase::Correcting;
}

void ExamRun::End() { phase_ = ExamPhase::Ended; }

}  // namespace runs
