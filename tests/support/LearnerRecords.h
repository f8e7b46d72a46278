#pragma once

#include "course/LearnerRecord.h"

#include <string>

namespace trainer::testing {

// A learner's record with `sessions` sessions of made-up figures, each a little different, and
// one sending session.
inline LearnerRecord sampleRecord(const std::string& name, int sessions) {
    LearnerRecord record;
    record.name = name;
    record.lesson = 1 + sessions;
    record.settings.channel = CourseChannel::SoundAndFlags;
    record.settings.visualRate = 3;
    for (int i = 0; i < sessions; ++i) {
        SessionRecord s;
        s.date = "2026-12-" + std::to_string(10 + i) + " 18:30";
        s.lesson = 1 + i;
        s.mode = i % 2 == 0 ? "gruppi" : "parole";
        s.percent = 80 + i * 2.5;
        s.characters = {{'k', {20 + i, 18}}, {'m', {15, 15 - i % 3}}};
        if (i % 3 == 1) {
            s.confusions = {{{'m', 'k'}, 1 + i}};
        }
        record.sessions.push_back(s);
    }
    record.sending.push_back({"2026-12-20 19:00", 12, 101.5, 2.1, 3.4, 7.9, "km km"});
    return record;
}

} // namespace trainer::testing
