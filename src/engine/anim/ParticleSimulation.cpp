#include "engine/anim/ParticleSimulation.h"

#include <algorithm>

#include "engine/anim/ParticleSystem.h"

namespace engine {

ParticleSimulation::ParticleSimulation() {
    systems_.reserve(256);
}

void ParticleSimulation::Add(ParticleSystem& system) {
    systems_.push_back(&system);
}

void ParticleSimulation::Remove(ParticleSystem& system) {
    auto it = std::find(systems_.begin(), systems_.end(), &system);
    if (it == systems_.end()) return;
    if (running_) {
        *it = nullptr;
        holes_ = true;
    } else {
        systems_.erase(it);
    }
}

int ParticleSimulation::count() const {
    return static_cast<int>(
        std::count_if(systems_.begin(), systems_.end(), [](ParticleSystem* s) { return s; }));
}

void ParticleSimulation::PreLateUpdate(float dt) {
    running_ = true;
    size_t n = systems_.size();
    for (size_t i = 0; i < n; ++i)
        if (ParticleSystem* s = systems_[i]) s->Simulate(dt);
    running_ = false;
    if (holes_) {
        std::erase(systems_, nullptr);
        holes_ = false;
    }
}

}  // namespace engine
