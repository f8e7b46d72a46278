#include "course/LearnerRecord.h"

#include "device/DeviceLayer.h"

namespace trainer {

// Not written yet: the record's text, its reading and the CSV export.
std::string LearnerRecord::text() const {
    return {};
}

std::optional<LearnerRecord> LearnerRecord::parse(std::string_view) {
    return std::nullopt;
}

std::string LearnerRecord::csv() const {
    return {};
}

CharacterCounts LearnerRecord::characterTotals() const {
    return {};
}

ConfusionCounts LearnerRecord::confusionTotals() const {
    return {};
}

std::string LearnerRecord::weakestCharacters(int) const {
    return {};
}

std::optional<double> LearnerRecord::lastPercent() const {
    return std::nullopt;
}

std::string LearnerRecord::fileName(std::string_view) {
    return {};
}

std::optional<std::string> LearnerRecord::learnerOfFileName(std::string_view) {
    return std::nullopt;
}

LearnerRecordFile LearnerRecordFile::load(DeviceLayer&, std::string_view) {
    return {};
}

std::vector<std::string> LearnerRecordFile::learners(DeviceLayer&) {
    return {};
}

bool LearnerRecordFile::save(DeviceLayer&) const {
    return false;
}

bool LearnerRecordFile::exportCsv(DeviceLayer&) const {
    return false;
}

std::string LearnerRecordFile::unreadableNotice(std::string_view) {
    return {};
}

} // namespace trainer
