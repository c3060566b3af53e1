#pragma once

// The sound at the end of a sprint: a short chime of our own, played through the audio output;
// the desktop's bell where there is no audio output.
namespace SonidoSprint {

void sonar();

} // namespace SonidoSprint
