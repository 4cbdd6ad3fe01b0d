// Starts the ad network each time its scene starts and logs which adapters are ready.
#pragma once

#include "platform/core/behaviour.h"

class MediationNetworkManager : public axle::Behaviour {
 protected:
  void start() override;
};
