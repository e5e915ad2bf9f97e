// Sound: sound cards and their endpoints, the PCM devices sound plays through or is recorded from.
#include "Families.h"

#include "Parse.h"
#include "SharedRules.h"

#include <optional>

namespace winapi::rules {

namespace {

// Media: the cards, card0, named by the controller they are on.

bool IsCard(SysDevice& Device, RunState&)
{
    return parse::IsNumbered(Device.Name(), "card");
}

// AudioEndpoint: PCM devices, pcmC0D0p (playback) and pcmC0D0c (capture), named after their card.

bool IsPcm(SysDevice& Device, RunState&)
{
    const std::string_view Name = Device.Name();
    if (Name.size() < 6 || Name.compare(0, 4, "pcmC") != 0)
        return false;
    return Name.back() == 'p' || Name.back() == 'c';
}

std::string EndpointName(SysDevice& Device, RunState& Run)
{
    std::optional<SysDevice> Card = Device.Parent();
    std::string CardName = Card ? BusName(*Card, Run) : std::string();
    if (CardName.empty())
        CardName = "High Definition Audio Device";
    const bool Capture = Device.Name().back() == 'c';
    return std::string(Capture ? "Microphone (" : "Speakers (") + CardName + ")";
}

} // namespace

const ClassRule SoundCard = {{"sound"}, IsCard, BusName};
const ClassRule AudioEndpoint = {{"sound"}, IsPcm, EndpointName};

} // namespace winapi::rules
