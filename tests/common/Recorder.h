#pragma once
#include <string>
#include <vector>

#include "engine/core/Behaviour.h"

namespace testing_support {

/// A behaviour that writes every lifecycle callback it receives into a shared list, as
/// "<label>.<Callback>", so tests can assert the exact order.
class Recorder final : public engine::Behaviour {
public:
    Recorder(std::vector<std::string>* log, std::string label) : log_(log), label_(std::move(label)) {}
    std::function<void()> onUpdate;
    std::function<void()> onStart;

private:
    void Rec(const char* what) { log_->push_back(label_ + "." + what); }
    void Awake() override { Rec("Awake"); }
    void OnEnable() override { Rec("OnEnable"); }
    void Start() override {
        Rec("Start");
        if (onStart) onStart();
    }
    void FixedUpdate() override { Rec("FixedUpdate"); }
    void Update() override {
        Rec("Update");
        if (onUpdate) onUpdate();
    }
    void LateUpdate() override { Rec("LateUpdate"); }
    void OnDisable() override { Rec("OnDisable"); }
    void OnDestroy() override { Rec("OnDestroy"); }
    std::vector<std::string>* log_;
    std::string label_;
};

}  // namespace testing_support
