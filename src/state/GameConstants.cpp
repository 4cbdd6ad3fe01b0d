/*
 * Implements the reset of the run-only fields and generates the preference-backed properties.
 */
#include "state/GameConstants.h"

#include "state/PrefKeys.h"
#include "state/Prefs.h"

// Assigns in place, so the public references into statics_ stay valid; each Awards entry returns
// to 300.
void GameConstants::ResetStatics() { statics_ = Statics{}; }

// Makes a getter and setter overload; the key's name may differ, as with Current_Car and
// Current_CarIndex.
#define AXLE_PREF_PROPERTY(Name, Key)                                 \
  int GameConstants::Name() { return Prefs::GetInt(PrefKeys::Key, 0); } \
  void GameConstants::Name(int value) { Prefs::SetInt(PrefKeys::Key, value); }

AXLE_PREF_PROPERTY(Current_Level, CurrentLevel)
AXLE_PREF_PROPERTY(Garage_Mode, Garage_Mode)
AXLE_PREF_PROPERTY(Current_Car, Current_CarIndex)
AXLE_PREF_PROPERTY(CareerModeHandTetorial, CareerModeHandTetorial)
AXLE_PREF_PROPERTY(IsComingFromMergeScene, IsComingFromMergeScene)
AXLE_PREF_PROPERTY(IsComingFromStoreScene, IsComingFromStoreScene)
AXLE_PREF_PROPERTY(FirstSelectHand, First_SelectHand)
AXLE_PREF_PROPERTY(MergeHand, MergeHand)
AXLE_PREF_PROPERTY(SelectHand, SelectHand)
AXLE_PREF_PROPERTY(TimerUI, TimerUI)
AXLE_PREF_PROPERTY(PlayBtnHand, PlayBtnHand)

#undef AXLE_PREF_PROPERTY
