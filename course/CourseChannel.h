#pragma once

#include <array>
#include <optional>
#include <string_view>

namespace trainer {

// What carries the course's signals: the speaker, the scout's flags (by day), the lamp (by
// night), or the speaker together with either picture.
enum class CourseChannel { Sound, Flags, Lamp, SoundAndFlags, SoundAndLamp };

bool channelSounds(CourseChannel channel);
bool channelShows(CourseChannel channel); // flags or lamp
// The channel's name in the learner's record and on the command line: "suono", "bandiere",
// "lampada", "suono+bandiere", "suono+lampada".
std::string_view channelName(CourseChannel channel);
std::optional<CourseChannel> channelNamed(std::string_view name);

} // namespace trainer
