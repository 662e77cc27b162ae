-- The exchange simulator's own table (exchange-sim --book), not the terminal's: the terminals
-- signed on to the server, kept beside the book so that a restart of the simulator leaves them
-- signed on. One row per user: his house, the address his terminal gave at the sign-on (where
-- its notifications go) and the market family he entered (Null outside a market).
CREATE TABLE sim_terminales (
    sim_codusu VARCHAR(21) NOT NULL PRIMARY KEY,
    sim_codcas VARCHAR(3) NOT NULL,
    sim_numipe VARCHAR(16) NOT NULL,
    sim_tipmer VARCHAR(1)
);
