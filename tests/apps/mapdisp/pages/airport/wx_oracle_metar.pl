#!/usr/bin/perl
# Decodes the raw METAR reports of a file (lines "METAR <report>") with Geo::METAR and prints,
# for each, "== <station>" and the weather page's wind, visibility, cloud, temperature, dew point
# and altimeter lines (units as KT, FT, C and INHG).
# Usage: wx_oracle_metar.pl <reports.txt>
use strict;
use warnings;
use Geo::METAR;

my %cover = (Few => 'FEW', Scattered => 'SCATTERED', Broken => 'BROKEN', 'Solid Overcast' => 'OVERCAST');
my %type = ('Cumulonimbus' => 'CUMULONIMBUS', 'Towering Cumulus' => 'TOWERING CUMULUS');

open(my $in, '<', $ARGV[0]) or die "cannot read $ARGV[0]\n";
while (my $line = <$in>) {
  chomp $line;
  next unless $line =~ /^METAR (.*)$/;
  my $raw = $1;
  my $m = Geo::METAR->new;
  $m->metar($raw);
  print "== ", (split ' ', $raw)[0], "\n";
  my $dir = $m->WIND_DIR_DEG;
  print $dir eq 'Variable' ? "WIND DIR: variable\n" : sprintf("WIND DIR: %d\n", $dir);
  printf "WIND SPD: %dKT\n", $m->WIND_KTS;
  printf "WIND GUSTS: %dKT\n", $m->WIND_GUST_KTS if $m->WIND_GUST_KTS;
  my $vis = $m->VISIBILITY;
  $vis =~ s/ statute miles?$/SM/;
  $vis =~ s/ meters$//;
  print "VISIBILITY: $vis\n";
  my $k = 0;
  for my $s (@{$m->SKY}) {
    if ($s eq 'Sky Clear') {
      # Geo::METAR says the same for both clear-sky groups.
      print $raw =~ / CLR / ? "CLOUDS: CLEAR\n" : "CLOUDS: CLEAR SKY\n";
    } elsif ($s =~ /^(Few|Scattered|Broken|Solid Overcast)(?: (Cumulonimbus|Towering Cumulus))? at (\d+)ft$/) {
      print "CLOUDS:\n" if $k == 0;
      print "  $3FT $cover{$1}\n";
      print "   $type{$2}\n" if defined $2;
    }
    ++$k;
  }
  printf "TEMPERATURE: %dC\n", $m->TEMP_C;
  printf "DEW POINT: %dC\n", $m->DEW_C;
  printf "ALTIMETER: %.2fINHG\n", $m->ALT unless $m->pressure;
}
