# A fresh install boots on the splash and reaches the main menu after five seconds.
expect scene 0
wait 4.9
expect scene 0
wait 0.2
expect scene 1
expect log Scene 1 MainMenu loaded at 5.000 s
