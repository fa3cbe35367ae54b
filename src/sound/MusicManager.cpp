#include "sound/MusicManager.h"

MusicManager::~MusicManager() = default;

void MusicManager::Init(kit::SoundDevice* directSound) {
  (void)directSound;
}

void MusicManager::FadeStep() {}

void MusicManager::PlaySong(int n) {
  (void)n;
}

void MusicManager::Stop() {}

void MusicManager::Release() {}
