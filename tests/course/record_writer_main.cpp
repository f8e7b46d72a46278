// record_writer DIR NAME SESSIONS: saves a record of NAME with SESSIONS sessions into DIR, the
// way the course saves one, so that a test can stop it at every step of the write; with
// SESSIONS "-" it only loads the record.
#include "backends/headless/HeadlessPlatform.h"
#include "course/LearnerRecord.h"
#include "device/DeviceLayer.h"
#include "device/ScreenProfiles.h"
#include "support/LearnerRecords.h"

#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc != 4) {
        return 2;
    }
    trainer::HeadlessPlatform platform;
    trainer::DeviceLayer device(trainer::egaProfile, platform, argv[1]);
    trainer::LearnerRecordFile file = trainer::LearnerRecordFile::load(device, argv[2]);
    if (std::string(argv[3]) == "-") {
        return 0;
    }
    file.record() = trainer::testing::sampleRecord(argv[2], std::atoi(argv[3]));
    return file.save(device) ? 0 : 1;
}
