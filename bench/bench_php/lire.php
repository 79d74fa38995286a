<?php
// PHP's own unserialize on the orders of a file (one per line), best of N passes:
// prints "ns <time>" and "valeurs <count>".
$lignes = file($argv[1], FILE_IGNORE_NEW_LINES);
$essais = (int)($argv[2] ?? 3);
$meilleur = PHP_INT_MAX;
$valeurs = 0;
for ($e = 0; $e < $essais; $e++) {
    $valeurs = 0;
    $debut = hrtime(true);
    foreach ($lignes as $ligne) {
        $v = unserialize($ligne);
        $valeurs += count($v);
    }
    $meilleur = min($meilleur, hrtime(true) - $debut);
}
echo "ns $meilleur\nvaleurs $valeurs\n";
