# flags: --level career 5
# Captions on: the mine that goes off under the car is written on the display as well as
# heard, and goes again a while later. The engine heard at half its volume.
set pref int Obj 1
set pref int Captions 1
set pref float EngineVolume 0.5
frames 2
expect sound engine looping 0.225
wait 1.2
key down up
wait until active Levels/Career/Level05/Mine1/Explosion 10
expect sound explosion started 1
expect active GameplayHud/Caption true
expect text GameplayHud/Caption/Text "[EXPLOSION] A mine went off"
key up up
wait 3
expect active GameplayHud/Caption false
