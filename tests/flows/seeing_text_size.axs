# Text size: the seeing page's TEXT SIZE moves from NORMAL to LARGE to LARGEST, and every text
# of the game is drawn larger at once (a title of 40 units at 50, then at 60), each screen
# still whole; the size is kept for the next start, and a fourth press goes back to NORMAL.
wait 5.1
expect scene 1
frames 1
click MainMenu/NameEntry/Card/Close
click MainMenu/PrivacyPanel/Card/Later
click DailyRewards/Window/Card/CloseWindow
click MainMenu/MainPanel/Settings
click MainMenu/Settings/Card/Tabs/Seeing
expect text MainMenu/Settings/Card/Seeing/TextSize/Value/Label NORMAL
expect text size MainMenu/Settings/Card/Title 40
click MainMenu/Settings/Card/Seeing/TextSize/Value
expect text MainMenu/Settings/Card/Seeing/TextSize/Value/Label LARGE
expect pref int TextSize 1
expect text size MainMenu/Settings/Card/Title 50
click MainMenu/Settings/Card/Seeing/TextSize/Value
expect text MainMenu/Settings/Card/Seeing/TextSize/Value/Label LARGEST
expect pref int TextSize 2
expect text size MainMenu/Settings/Card/Title 60
expect layout settings-largest-text
click MainMenu/Settings/Card/Close
expect layout main-menu-largest-text

# Kept: the next start draws the largest text from its splash on.
relaunch
wait 5.1
expect scene 1
frames 1
click MainMenu/PrivacyPanel/Card/Later
click DailyRewards/Window/Card/CloseWindow
expect layout main-menu-largest-text-again
click MainMenu/MainPanel/Settings
expect text size MainMenu/Settings/Card/Title 60
click MainMenu/Settings/Card/Tabs/Seeing
click MainMenu/Settings/Card/Seeing/TextSize/Value
expect text MainMenu/Settings/Card/Seeing/TextSize/Value/Label NORMAL
expect text size MainMenu/Settings/Card/Title 40
