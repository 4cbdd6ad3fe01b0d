# Records one golden run: the level scripts/golden names, driven by the autopilot from a fresh
# install (the card skipped) to its complete panel; the run is then the data folder's last one.
set pref int Obj 1
wait until active GameplayHud/Complete 120
