# flags: --level career 5 --set ads.fill_rate=0
# With no video to show, the revive and the skip give nothing: the fail panel says so on its
# second group and comes back to its offers with OK. The goal button shows the third group.
set pref int Obj 1
wait 1.2
key down up
wait until active GameplayHud/Fail/Offers 10
key up up
wait 1.5
expect ad none
click GameplayHud/Fail/Offers/Card/Revive
expect active GameplayHud/Fail/NoVideo true
expect active GameplayHud/Fail/Offers false
wait 3
expect active GameplayHud/Fail true
click GameplayHud/Fail/NoVideo/Card/OK
expect active GameplayHud/Fail/Offers true
expect active GameplayHud/Fail/NoVideo false
click GameplayHud/Fail/Offers/Card/Skip
expect active GameplayHud/Fail/NoVideo true
click GameplayHud/Fail/NoVideo/Card/OK
click GameplayHud/Fail/Offers/Card/Goal
expect active GameplayHud/Fail/Hint true
expect text GameplayHud/Fail/Hint/Card/Text "Steer round the mines: driving onto one ends your run. Then ride across the turning table to the finish."
click GameplayHud/Fail/Hint/Card/Back
expect active GameplayHud/Fail/Offers true
expect scene 4
expect pref int LevelsCareer 0
expect pref int TotalScore 0
