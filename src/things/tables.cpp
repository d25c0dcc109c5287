#include "things/bosses.h"
#include "things/difficulty.h"
#include "things/floor_items.h"
#include "things/pickups.h"
#include "things/rooms.h"
#include "things/sound_cues.h"
#include "things/spoken_names.h"
#include "things/thing_kinds.h"
#include "things/weapons.h"

namespace tinbrawl {

// The tables are header data and check their own row order; these spot checks catch a row
// whose values slipped to a neighbour.
static_assert(info(ThingKind::ExpansionCard).name == "expansion card");
static_assert(info(ThingKind::HardDrive).first_level == 10);
static_assert(info(Weapon::Boomerang).name == "Magic Mouse boomerang");
static_assert(info(PickupKind::Firewall).pickup_sound == "pickup_firewall");
static_assert(info(RoomKind::RecyclingCenter).ambience == "amb_recycling");
static_assert(info(AmmoKind::TonerCartridges).unit_singular == "toner cartridge");
static_assert(boss_info(10).name == "Apple Macintosh II");
static_assert(info(Difficulty::Insane).lives_limit == 5);
static_assert(info(Cue::WearsOff).group == "wears_off");
static_assert(info(FloorItemKind::Mouse).name == "mouse");
static_assert(name_of(TimedEffect::Firewall) == "firewall");

}  // namespace tinbrawl
