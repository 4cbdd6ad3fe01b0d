# A blind player's way to the settings in the browser: the Tab key reaches each control of the
# menu, and the page's live region (read by tests/web/browser_test.py) says which, in words.
# Played after the first visit: the first-launch panels and the day's reward are done.
wait 5.1
expect scene 1
frames 1
expect active DailyRewards/Window false
key tap tab
expect spoken "COIN SHOP, button"
key tap tab
expect spoken "SETTINGS, button"
key tap return
expect active MainMenu/Settings true
key tap tab
key tap tab
key tap tab
expect spoken "SEEING, button"
