# A new player's path: the splash, the main menu with the name entry and the consent over the
# day's reward (the prize waits until they are done), the main panel with no level mode open
# yet, Play into the vehicle store, Select, back in the menu with the mode panel open and
# career the only way on, the level selection, and the door of the driving level.
expect scene 0
wait 5.1
expect scene 1
frames 1

# The first start: every key of the first launch is written, the name entry and the consent
# are up and the game is held behind them.
expect pref int TotalScore 0
expect pref float Sound 1.0
expect pref int FT 1
expect pref int IsComingFromStoreScene 1
expect text MainMenu/TopBar/Coins/Amount 0
expect text MainMenu/Shop/Coins/Amount 0
expect active MainMenu/NameEntry true
expect active MainMenu/PrivacyPanel true
expect active MainMenu/MainPanel true
expect active MainMenu/ModePanel false

# Under them, the first day of the daily reward: open, but out of reach until the name and the
# consent are done.
expect active DailyRewards/Window true
expect active DailyRewards/Window/Card/Claim true

# The name: confirm only while the field holds text; every frame with text stores it.
expect interactable MainMenu/NameEntry/Card/Confirm false
type MainMenu/NameEntry/Card/Input "Zoë"
frames 1
expect interactable MainMenu/NameEntry/Card/Confirm true
expect pref text User_Name "Zoë"
expect text MainMenu/TopBar/Player/Name "Zoë"
key tap backspace
key tap backspace
key tap backspace
expect text MainMenu/NameEntry/Card/Input ""
# Each frame with text stored it, so the last non-empty text stays: one letter.
expect interactable MainMenu/NameEntry/Card/Confirm false
expect pref text User_Name "Z"
type MainMenu/NameEntry/Card/Input "Zoë Ngọc"
frames 1
click MainMenu/NameEntry/Card/Confirm
expect active MainMenu/NameEntry false
expect pref int First_Time_Name 1
expect pref text User_Name "Zoë Ngọc"

# The consent, then the logo drops home.
expect pref int POLICY 0
click MainMenu/PrivacyPanel/Card/Accept
expect active MainMenu/PrivacyPanel false
expect pref int POLICY 1
wait 1.2

# Now the day's prize, claimed at once: its coins show in the top bar.
expect text DailyRewards/Window/Card/Status "You can claim your reward!"
click DailyRewards/Window/Card/Claim
expect text DailyRewards/Window/Reward/Card/Text "You got 100 coins!"
expect pref int TotalScore 100
expect text MainMenu/TopBar/Coins/Amount 100
click DailyRewards/Window/Reward/Card/Ok
expect active DailyRewards/Window false

# No level mode is open on the first start.
expect interactable MainMenu/ModePanel/Career false
expect interactable MainMenu/ModePanel/Night false
expect interactable MainMenu/ModePanel/Rain false
expect interactable MainMenu/ModePanel/Timer false
expect interactable MainMenu/ModePanel/Back false

# Play waits a tenth of a second, then the store opens on the vehicle every player owns.
click MainMenu/MainPanel/Play
expect scene 1
wait 0.1
expect scene 2
frames 1
expect active VehicleStore/Select true
expect active VehicleStore/Buy false
expect text VehicleStore/PriceTag/Price " "
click VehicleStore/Select
expect active VehicleStore/Loading true
expect active Showroom false
wait 0.9
expect scene 2
wait 0.2
expect scene 1
frames 1
expect pref int SpecialCarSelected 0

# The first return: the mode panel, career alone, garage and back disabled.
expect active MainMenu/ModePanel true
expect interactable MainMenu/ModePanel/Career true
expect active MainMenu/ModePanel/Career/Lock false
expect interactable MainMenu/ModePanel/Night false
expect interactable MainMenu/ModePanel/Rain false
expect interactable MainMenu/ModePanel/Timer false
expect interactable MainMenu/ModePanel/Garage false
expect active MainMenu/ModePanel/Garage/Lock true
expect interactable MainMenu/ModePanel/Back false
expect pref int CareerModeHandTetorial 1
expect text MainMenu/TopBar/Player/Name "Zoë Ngọc"

# Career: the level selection with its first level open.
click MainMenu/ModePanel/Career
expect scene 3
expect pref int SelectedMode 1
frames 1
expect active LevelSelection/Career true
expect active LevelSelection/Timer false
expect interactable LevelSelection/Career/Levels/Level1 true
expect interactable LevelSelection/Career/Levels/Level2 false
expect text LevelSelection/Player/Name "Zoë Ngọc"
expect text LevelSelection/Coins/Amount 100
expect log 0Lvl
click LevelSelection/Career/Levels/Level1
expect scene 4
expect pref int "Current Level" 0
