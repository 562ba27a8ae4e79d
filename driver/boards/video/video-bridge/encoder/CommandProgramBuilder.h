#pragma once

#include "CommandProgram.h"
#include "EncoderSettings.h"
#include "Fragments.h"
#include "PictureTemplates.h"

#include <optional>
#include <span>

/// Composes the command program of a Talvo's encoder from its fixed material and a channel's settings.
/// It has no lock: only the thread that starts the channel uses it.
class CCommandProgramBuilder {
public:
    /// `initBuffer` is the expansion of the model's INITBUFFER. With fewer than 26 whole fragments in
    /// it, the builder refuses all settings.
    explicit CCommandProgramBuilder(std::span<const uint8_t> initBuffer);

    bool IsValid() const { return fragments_.size() == Talvo::kFragmentCount; }

    /// The words of the first fragment with this tag; empty when there is none.
    std::span<const uint16_t> FindFragment(Talvo::FragmentTag tag) const;

    /// False when the encoder cannot run with these settings; the earlier ones are gone either way.
    bool SetSettings(const Talvo::VideoConfigRecord& video, const Talvo::FixedConfigRecord& fixed);

    /// False, leaving no lines, without accepted settings or when a template or the program is too large.
    bool Build();

    /// Valid until the next Build.
    std::span<const Talvo::CommandLine> Lines() const { return program_.Lines(); }

private:
    void CopyFragment(Talvo::FragmentTag tag);
    void AppendFixedMaterial();
    bool AppendTemplates(Talvo::TimeBase timeBase);
    void AppendConfiguration(Talvo::TimeBase timeBase);

    std::vector<Talvo::Fragment> fragments_;
    std::optional<Talvo::EncoderSettings> settings_;
    Talvo::CommandProgram program_;
    Talvo::TemplateSizes templateSizes_{};
    Talvo::TemplateSizes secondTemplateSizes_{};
};
