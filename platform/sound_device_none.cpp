// A build without a display has nobody to hear a sound: no device.
#include "platform/sound_device.h"

void sound_device_prepare() {}

std::unique_ptr<SoundDevice> sound_device_open() {
  return nullptr;
}

std::unique_ptr<SoundDevice> sound_device_open_loopback() {
  return nullptr;
}
