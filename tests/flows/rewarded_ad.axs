# A rewarded offer end to end. The service on the splash starts loading at once; a press
# before the ad has loaded shows nothing and only starts another load; the press after the
# load shows the ad, and watching it to the end runs that second press's reward 0.15 s of
# real time later. Closing the ad loads a fresh one.
expect scene 0
frames 1
expect log "Loading rewarded ad."
expect ad none
ad request first press
frames 1
expect ad none

# The network's latency is 1.5 s.
wait 1.6
expect log "Rewarded ad loaded with response : "
expect ad ready
ad request second press
# The show's events come in the next frame; where they pass through the main-thread queue (the
# browser build has no threads) in the one after.
frames 2
expect log "Rewarded ad full screen content opened."
expect log "Rewarded ad paid 2500 USD."
ad watch
frames 1
expect log "Rewarded ad full screen content closed."
expect ad none
wait 0.2
expect log "Reward earned: second press"

# The reload after the close: a fresh ad is ready after the latency, and can be watched too.
wait 1.5
expect ad ready
ad request third press
frames 1
ad watch
wait 0.2
expect log "Reward earned: third press"
