#pragma once

/// Counts heap allocations, for the tests and benchmarks that hold steady play to zero.
///
/// Linking the `quickhop_alloccount` library replaces every form of the program's global operator
/// new and delete with versions over malloc and free that count while counting is on (off at
/// start). Allocations through malloc itself (SDL's, for instance) are not counted.
namespace alloccount {

/// Counts from zero from now on.
void Start();
/// Stops counting; returns the allocations since `Start`.
long Stop();
/// Stops and goes on counting without clearing the count (to leave the caller's own work out).
void Pause();
void Resume();
/// The allocations counted since `Start`.
long Count();

}  // namespace alloccount
