# The golden runs of tests/golden played back in the browser build, each through the same path
# as on the desktop. The browser's floating point differs from the desktop's in the last bits
# from the first seconds on, so the web build is held to the same outcome after as many steps,
# the same clear time to the step, and an end within 25 cm of where the desktop recorded it
# (measured: 0.5 to 8 cm).
wait 5.1
replay play /scripts/career-03.axr 0.25
replay play /scripts/night-02.axr 0.25
replay play /scripts/rain-02.axr 0.25
replay play /scripts/timer-02.axr 0.25
