// Which recorded battle the replay screen plays next.
#include "replay/internal/replay_choice.h"

bool attract_refused = false;

namespace {

replay_choice choice;

}  // namespace

void choose_replay(const std::string &path, int back_state, bool attract)
{
    choice.path = path;
    choice.back_state = back_state;
    choice.attract = attract;
}

const replay_choice &chosen_replay()
{
    return choice;
}
