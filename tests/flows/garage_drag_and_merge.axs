# Dragging on the grid: a vehicle put down on a free cell, two grade-1 vehicles merged into a
# grade 2 on the target's cell, a drop on another grade and a drop on the striped border both
# jumping back, and a drop on bare floor leaving the vehicle in hand until a cell takes it. Each
# change is saved as it happens.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int IsComingFromStoreScene 1
set pref int CareerModeHandTetorial 1
set pref int MergeBtn 1
set pref int TotalScore 1500
wait 5.1
# Today's daily reward can wait.
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Play
wait 0.2
click VehicleStore/Select
wait 1.1
frames 1
click MainMenu/ModePanel/Garage
expect scene 5
frames 1
click Garage/Buy
click Garage/Buy
click Garage/Buy
wait 0.5
expect cell 3 level1

# Put down: Cell 1 to the free Cell 5 (column 1, row 0).
pointer down cell 1
expect cell 1 free
pointer move cell 5
frames 20
pointer up cell 5
wait 0.5
expect cell 5 level1
expect cell 1 free
expect pref text "Cell 5" 1-4-0
expect pref text "Cell 1" 0-0-0

# Merge: Cell 5 onto Cell 2, one grade-2 vehicle on Cell 2; the showcase moves up to grade 2.
expect active GarageWorld/Showcase/Podium/Vehicle0 true
pointer down cell 5
pointer move cell 2
frames 20
pointer up cell 2
wait 0.5
expect cell 2 level2
expect cell 5 free
expect pref text "Cell 2" 1-1-1
expect pref text "Cell 5" 0-0-0
expect pref int LastCar 1
expect active GarageWorld/Showcase/Podium/Vehicle1 true
expect active GarageWorld/Showcase/Podium/Vehicle0 false
expect pref int Current_CarIndex 1
expect interactable Garage/Select true

# Another grade: Cell 3's grade 1 dropped on the grade 2 jumps home.
pointer down cell 3
pointer move cell 2
frames 20
pointer up cell 2
expect cell 3 free
wait 0.2
expect cell 3 level1
expect cell 2 level2

# The striped border left of the grid sends it home as well.
pointer down cell 3
pointer move world -1.1 0 2
frames 20
pointer up world -1.1 0 2
wait 0.2
expect cell 3 level1

# Bare floor beyond the border: it stays in hand, and the saved layout keeps it on Cell 3.
pointer down cell 3
pointer move world 5.4 0 2
frames 20
pointer up world 5.4 0 2
wait 0.5
expect cell 3 free
expect pref text "Cell 3" 1-2-0
# The next release over a free cell puts it down there.
pointer move cell 8
frames 20
pointer down cell 8
pointer up cell 8
wait 0.5
expect cell 8 level1
expect pref text "Cell 8" 1-7-0
expect pref text "Cell 3" 0-0-0
