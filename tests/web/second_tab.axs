# A second tab on the saves of the first visit while that tab plays on: it reads them and plays,
# but keeps nothing (the browser test checks that it wrote nothing to the browser's storage and
# said so; the first tab's reload then finds none of these changes).
expect scene 0
expect pref text User_Name "Sam"
expect pref int TotalScore 350
set pref int TotalScore 999999
set pref text LastWrite "from the second tab"
wait 5.1
expect scene 1
frames 30
