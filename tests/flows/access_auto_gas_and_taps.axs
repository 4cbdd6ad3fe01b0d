# flags: --level career 1
# Auto gas: the car drives off with nothing held and the brake stops it. Taps that hold: one
# tap of the brake holds it down until the next tap lets it go.
set pref int Obj 1
set pref int AutoGas 1
set pref int HoldToTap 1
wait 3
expect speed above 15
key tap space
wait 3
expect speed below 0.5
expect speed above -0.5
key tap space
wait 2
expect speed above 10
