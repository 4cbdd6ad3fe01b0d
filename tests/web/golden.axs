# The golden runs of tests/golden played back in the browser build, each through the same path
# as on the desktop: it must end with the same outcome after as many steps, within 1 cm of
# where the desktop build recorded it (the browser's maths library may round its last bit
# otherwise, so the web build is held to that rather than to the bit).
wait 5.1
replay play /scripts/career-03.axr 1
replay play /scripts/night-02.axr 1
replay play /scripts/rain-02.axr 1
replay play /scripts/timer-02.axr 1
