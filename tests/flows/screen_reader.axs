# A player who cannot see the screen finds the settings by keyboard alone: each control the
# Tab key reaches is told to assistive technology in words, its label and its role (the
# browser puts them in the page's live region for a screen reader: tests/web/browser_test.py),
# and what a press changed is told at once.
wait 5.1
expect scene 1
frames 1
expect spoken ""
# The first launch's name entry: its close, and the field named by what it asks for.
key tap tab
expect spoken "Close, button"
key tap tab
expect spoken "Tap here and type your name, text field"
click MainMenu/NameEntry/Card/Close
click MainMenu/PrivacyPanel/Card/Later
click DailyRewards/Window/Card/CloseWindow
# The main panel, in reading order, to the settings.
key tap tab
expect spoken "COIN SHOP, button"
key tap tab
expect spoken "SETTINGS, button"
key tap return
expect active MainMenu/Settings true
key tap tab
expect spoken "GENERAL, button"
key tap tab
expect spoken "CONTROLS, button"
key tap tab
expect spoken "SEEING, button"
key tap return
expect active MainMenu/Settings/Card/Seeing true
expect spoken "SEEING, button"
# The rows are below the tabs: the down arrow goes to the first.
key tap down
expect spoken "TEXT SIZE: NORMAL, button"
key tap return
expect pref int TextSize 1
expect spoken "TEXT SIZE: LARGE, button"
key tap tab
expect spoken "LESS MOTION: OFF, button"
key tap tab
expect spoken "HIGH CONTRAST: OFF, button"
key tap tab
expect spoken "COLOUR-SAFE: OFF, button"
# Escape closes the settings, and Tab goes on from the menu.
key tap escape
expect active MainMenu/Settings false
key tap tab
expect spoken "SETTINGS, button"
