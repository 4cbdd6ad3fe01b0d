# Buying in the vehicle store: exactly the price buys and leaves nothing; one coin short opens
# the cash dialog and spends nothing; its video pays 100 coins and brings the vehicle back;
# a video closed early pays nothing and still brings the vehicle back.
set pref int POLICY 1
set pref int First_Time_Name 1
set pref int TotalScore 900
wait 5.1
click MainMenu/MainPanel/Play
wait 0.2
expect scene 2
frames 1
expect text VehicleStore/Coins/Amount 900
expect interactable VehicleStore/Previous false
expect interactable VehicleStore/Next true

# Vehicle 1 costs 900.
click VehicleStore/Next
expect text VehicleStore/VehicleName Courier
expect text VehicleStore/PriceTag/Price "$ 900"
expect active VehicleStore/Buy true
expect active VehicleStore/Select false
expect active VehicleStore/Lock true
expect interactable VehicleStore/Previous true
click VehicleStore/Buy
expect pref int TotalScore 0
expect pref int Unlocked1 1
expect text VehicleStore/Coins/Amount 0
expect active VehicleStore/Select true
expect active VehicleStore/Buy false
expect active VehicleStore/PriceTag false
expect active VehicleStore/Lock false

# Vehicle 2 costs 1500; 1499 is one coin short.
set pref int TotalScore 1499
click VehicleStore/Next
expect text VehicleStore/PriceTag/Price "$ 1500"
click VehicleStore/Buy
expect active VehicleStore/CashDialog true
expect active Showroom false
expect pref int TotalScore 1499
expect pref int Unlocked2 0

# The video: watched to the end it pays 100 and the vehicle is back.
expect ad ready
click VehicleStore/CashDialog/Card/Video
expect active VehicleStore/CashDialog false
expect active Showroom false
ad watch
wait 0.3
expect pref int TotalScore 1599
expect text VehicleStore/Coins/Amount 1599
expect active Showroom true
click VehicleStore/Buy
expect pref int TotalScore 99
expect pref int Unlocked2 2

# A video closed before its end pays nothing, and the vehicle comes back all the same.
click VehicleStore/Next
click VehicleStore/Buy
expect active VehicleStore/CashDialog true
wait 1.6
expect ad ready
click VehicleStore/CashDialog/Card/Video
wait 1
ad close
wait 0.4
expect pref int TotalScore 99
expect active Showroom true
expect active VehicleStore/CashDialog false

# With no video to show, the no-video panel says so and its OK brings the vehicle back.
click VehicleStore/Buy
click VehicleStore/CashDialog/Card/Video
expect active VehicleStore/NoAdsPanel true
click VehicleStore/NoAdsPanel/Card/Ok
expect active VehicleStore/NoAdsPanel false
expect active Showroom true

# Select the bought vehicle 2: the menu shows it on its podium.
click VehicleStore/Previous
click VehicleStore/Select
wait 1.1
expect scene 1
expect pref int SpecialCarSelected 2
frames 1
expect active Showcase/Podium/Vehicle2 true
expect active Showcase/Podium/Vehicle0 false
