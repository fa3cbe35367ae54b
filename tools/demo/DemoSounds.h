// The demo data's music and sound effects, all synthesised or composed here: the wave table,
// the twelve drum samples, a handful of short songs with their song list, and the sound
// effects with their effect list.
#pragma once

#include <filesystem>
#include <string>
#include <vector>

#include "encoders/OrgWriter.h"
#include "encoders/WaveTableWriter.h"

namespace demo {

// Writes under dataDir: Org/Wave100.dat, Org/Org/*.wav (the drums of songs listed as
// Org\name.org), Org/*.org, Org/music.csv, wav/*.wav and wav/sound.csv. False with a message
// when a file cannot be written.
bool WriteDemoSounds(const std::filesystem::path& dataDir, std::string& error);

// The pieces, for tests.
std::vector<encoders::Wave> DemoWaves();
struct DemoSong {
  std::string file;  // name under Org/
  encoders::OrgSongData org;
};
// Every composition; false with a message when one does not parse.
bool DemoSongs(std::vector<DemoSong>& songs, std::string& error);

}  // namespace demo
