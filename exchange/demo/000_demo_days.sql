-- The days the demonstration's data of the day (day/) was made for: the tool makes it again for a
-- server's day that has none, and leaves the rows of earlier days as they are.
CREATE TABLE tqx_demo_dia (tqx_fecha DATE NOT NULL PRIMARY KEY);
