#include "linux/bounded_call.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace zolvan {
namespace {

using std::chrono::milliseconds;
using Clock = std::chrono::steady_clock;

// The child's call: one that answers, one that never does (as a request to a
// dead share), one that dies without a word.
struct Case {
    const char* name;
    std::int64_t (*call)();
    milliseconds cancelAfter;  // 0: never
    BoundedEnd end;
    std::int64_t value;
    milliseconds atLeast, atMost;
};

std::int64_t Answers() { return 4242; }
std::int64_t NeverAnswers()
{
    for (;;)
        pause();
}
std::int64_t Dies() { std::abort(); }

TEST(CallWithin, AnswersInTimeOrIsPassedOverOrLeftWhenTheCallerStops)
{
    const milliseconds deadline{300};
    const Case cases[] = {
        {"answers", Answers, milliseconds{0}, BoundedEnd::kAnswered, 4242, milliseconds{0}, milliseconds{250}},
        {"never answers", NeverAnswers, milliseconds{0}, BoundedEnd::kTimedOut, 0, deadline, milliseconds{450}},
        {"closed meanwhile", NeverAnswers, milliseconds{100}, BoundedEnd::kCancelled, 0, milliseconds{100},
         milliseconds{200}},
        {"dies", Dies, milliseconds{0}, BoundedEnd::kAnswered, -1, milliseconds{0}, milliseconds{250}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto started = Clock::now();
        const auto cancelled = [&] { return c.cancelAfter.count() > 0 && Clock::now() - started >= c.cancelAfter; };
        const BoundedAnswer answer = CallWithin(c.call, deadline, cancelled);
        const auto took = std::chrono::duration_cast<milliseconds>(Clock::now() - started);
        EXPECT_EQ(answer.end, c.end);
        if (c.end == BoundedEnd::kAnswered)
            EXPECT_EQ(answer.value, c.value);
        EXPECT_GE(took.count(), c.atLeast.count());
        EXPECT_LE(took.count(), c.atMost.count());
    }
}

}  // namespace
}  // namespace zolvan
