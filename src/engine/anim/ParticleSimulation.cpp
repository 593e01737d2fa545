/*
 * Passes the frame's time step on to the listed particle systems, whose Simulate does the work.
 */
#include "engine/anim/ParticleSimulation.h"

#include "engine/anim/ParticleSystem.h"

namespace engine {

ParticleSimulation::ParticleSimulation() : systems_(256) {}

void ParticleSimulation::PreLateUpdate(float dt) {
    systems_.Run([dt](ParticleSystem& s) { s.Simulate(dt); });
}

}  // namespace engine
