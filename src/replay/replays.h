// The replay room's door for reading, writing, checking, playing and recording replays: the
// file, the program and data that made it, --verify's play-through, the headless player and
// its controls, the recorder, the rebuild a take-over or a resume plays on, and the kept
// battle's file. Rooms outside replay/ include this (or replay.h, replay_dir.h,
// replay_choosing.h), never a header under replay/internal/.
#pragma once

#include "replay/internal/battle_rebuild.h"
#include "replay/internal/paused_replay.h"
#include "replay/internal/replay_file.h"
#include "replay/internal/replay_identity.h"
#include "replay/internal/replay_playback.h"
#include "replay/internal/replay_player.h"
#include "replay/internal/replay_recorder.h"
#include "replay/internal/replay_verify.h"
#include "replay/replay.h"
