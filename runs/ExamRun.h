#pragma once
// The rules of a timed run on the test screen, as plain values: the exam clock
// and the phases of the run. The screen holds them, forwards its timer ticks,
// clicks and close to them, and shows what they say.
//
// Phases of an exam run:
//
//                 hand in (button once the gate has passed,
//                 time-out, or closing the window)
//   Answering ──────────────────────────────────────────> HandedIn ──结束考试──> Ended
//                 scores and statistics, once                │  ^
//                                                 entry of   │  │ hand in again
//                                                 the card   v  │ (nothing scored)
//                                                          Correcting
//
// HandedIn shows the answer card; Correcting is the test screen again, "显答案"
// available. Scoring and the statistics happen only on the first hand-in.
#include <cstdint>
#include <string>

namespace runs {

// The countdown of the test screen: total and gate seconds fixed at load,
// the remaining seconds counted down once a second.
class ExamClock {
public:
    // Minutes as stored in the settings (up to 999 and more: counted in a
    // wide integer).
    ExamClock(std::int64_t examMinutes, std::int64_t handInMinutes);

    enum class Tick { Counting, TimeUp };
    // One tick of the 1000 ms timer. With fewer than 2 seconds left it is the
    // time-out (nothing is counted); otherwise one second less.
    Tick tick();

    std::int64_t total() const { return total_; }
    std::int64_t gate() const { return gate_; }
    std::int64_t remaining() const { return remaining_; }
    std::int64_t used() const { return total_ - remaining_; }
    // After a tick: handing in is allowed once more than the gate has passed.
    bool handInAllowed() const { return used() > gate_; }

    // "剩余时间 h:mm:ss" (hours not padded).
    std::string RemainingText() const;
    // Time used as h:mm:ss, for TimeUsed.
    std::string UsedText() const;
    // The exam minutes a screen closed before its hand-in counts down from
    // when it is opened again: remaining seconds / 60, nearest, halves to even.
    std::int64_t MinutesLeft() const;

private:
    std::int64_t total_, gate_, remaining_;
};

enum class ExamPhase { Answering, HandedIn, Correcting, Ended };

// The phase moves of one exam run. HandIn() answers whether this hand-in is
// the first (the one that scores the run and adds to the statistics).
class ExamRun {
public:
    explicit ExamRun(bool handedInBefore = false)
        : phase_(handedInBefore ? ExamPhase::Correcting : ExamPhase::Answering), scored_(handedInBefore) {}
    ExamPhase phase() const { return phase_; }
    bool scored() const { return scored_; }
    // From Answering or Correcting to HandedIn; true the first time only.
    bool HandIn();
    // The card's entry: back to the test screen to correct.
    void Correct();
    // "结束考试": the run is over.
    void End();

private:
    ExamPhase phase_;
    bool scored_;
};

}  // namespace runs
