# The window loses and regains the focus on the menu and in a level.
wait 5.1
focus lost
frames 3
focus gained
set pref int Obj 1
set pref int SelectedMode 1
focus lost
focus lost
focus gained
