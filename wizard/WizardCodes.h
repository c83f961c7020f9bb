#pragma once

// The codes the wizard window keeps its place by. The numbers are those of the older bare codes,
// so logs and orderings read the same.

// The wizard's steps, in the order Next walks them.
enum class WizardStep : int { Source = 0, Parameters = 1, Destination = 2, Progress = 3 };

// The step's position from 0, for the step line and the table of step panels.
constexpr int StepIndex(WizardStep step) { return static_cast<int>(step); }

// The step after `step`; the progress step is the last and stays.
constexpr WizardStep NextStep(WizardStep step)
{
    return step == WizardStep::Progress ? step : static_cast<WizardStep>(StepIndex(step) + 1);
}

// The step before `step`; the source step is the first and stays.
constexpr WizardStep PreviousStep(WizardStep step)
{
    return step == WizardStep::Source ? step : static_cast<WizardStep>(StepIndex(step) - 1);
}

// The preview's playback.
enum class PlayState : char { Stopped = 1, Playing = 2, Paused = 3 };

// What the one-shot start timer runs when it fires.
enum class StartTimerWork : int { StartUp = 0, Completion = 2 };
