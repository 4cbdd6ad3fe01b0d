# What the player meets when the network misbehaves: nothing at all. Loads that find no ad,
# an ad that cannot open, and an ad closed early never pay, and the game goes on.
wait 1.6
expect ad ready

# Closed before the end of the video: no reward, and a new ad loads.
ad request closed early
frames 1
wait 2
ad close
wait 1.6
expect ad ready
expect log "Rewarded ad full screen content closed."

# The network stops filling: the reload after the next close fails and the service waits.
ad set failure no_fill
ad request no fill
frames 1
ad watch
wait 1.6
expect log Rewarded ad failed to load an ad with error : {"code":3,"domain":"axle.ads","message":"No fill."}
expect ad none
expect log "Reward earned: no fill"

# A press while nothing is loaded only asks again; once ads fill, the next press pays.
ad set failure none
ad request nothing loaded
wait 1.6
expect ad ready
ad set failure fail_to_open
ad request cannot open
frames 2
expect log "Rewarded ad failed to open full screen content with error : "
expect ad ready
ad set failure none
ad request opens
frames 1
ad watch
wait 0.2
expect log "Reward earned: opens"
