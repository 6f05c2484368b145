#pragma once

// Model lists of the hardware-test object. Find Model tries the known models in the order
// of the link's model-code table; 0 ends the list. No model of this build has a galvanostat
// or a second current channel.
inline constexpr int kCandidateModels[] = {2300, 2304, 2360, 2600, 2610, 2620, 0};
inline constexpr int kGalvanostatModels[] = {0};
inline constexpr int kSecondChannelModels[] = {0};
