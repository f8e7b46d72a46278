/*
 * Answers questions about a channel from one constant table, so its name, its sound and its
 * picture stand together in a single row. Looking up a name scans the same table, so what
 * channelName gives is what channelNamed reads back.
 */
#include "course/CourseChannel.h"

namespace trainer {
namespace {

struct ChannelRow {
    CourseChannel channel;
    std::string_view name;
    bool sounds;
    bool shows;
};

constexpr std::array<ChannelRow, 5> Channels{{
    {CourseChannel::Sound, "suono", true, false},
    {CourseChannel::Flags, "bandiere", false, true},
    {CourseChannel::Lamp, "lampada", false, true},
    {CourseChannel::SoundAndFlags, "suono+bandiere", true, true},
    {CourseChannel::SoundAndLamp, "suono+lampada", true, true},
}};

const ChannelRow& rowOf(CourseChannel channel) {
    for (const ChannelRow& row : Channels) {
        if (row.channel == channel) {
            return row;
        }
    }
    // A value outside the enum gets the row of plain sound, so the reference returned is valid.
    return Channels[0];
}

} // namespace

bool channelSounds(CourseChannel channel) {
    return rowOf(channel).sounds;
}

bool channelShows(CourseChannel channel) {
    return rowOf(channel).shows;
}

std::string_view channelName(CourseChannel channel) {
    return rowOf(channel).name;
}

std::optional<CourseChannel> channelNamed(std::string_view name) {
    for (const ChannelRow& row : Channels) {
        if (row.name == name) {
            return row.channel;
        }
    }
    return std::nullopt;
}

} // namespace trainer
