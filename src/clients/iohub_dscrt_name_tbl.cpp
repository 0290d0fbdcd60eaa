// The name tables of the discrete inputs and outputs: rows {identifier, text id of the resource
// library}, searched from the last row to the first. The output rows keep the order in which the
// identifiers were added to the unit, so they are not all in ascending order.
#include "iohub_dscrt_name_tbl.h"

#include "utl.h"

namespace {

struct iohub_dscrt_name_row {
  uint16_t id;
  uint16_t text;
};
static_assert(sizeof(iohub_dscrt_name_row) == 4);

const iohub_dscrt_name_row DSCRT_IN_NAMES[IOHUB_DSCRT_IN_ROWS] = {
    {0, 3004},   // OFF
    {1, 4494},   // AC DOOR EXT
    {2, 4493},   // CPLT CTRL WHL
    {3, 4492},   // CPLT PIT TRM ARM
    {4, 2169},   // CPLT PIT TRM DWN
    {5, 4490},   // CPLT PIT TRM UP
    {6, 4489},   // CPLT ROL TRM ARM
    {7, 4488},   // CPLT ROL TRM L
    {8, 4487},   // CPLT ROL TRM R
    {9, 4486},   // AFCS GO AROUND
    {10, 4485},   // PLT CTRL WHL
    {11, 4484},   // PLT PIT TRM ARM
    {12, 4483},   // PLT PIT TRM DWN
    {13, 4482},   // PLT PIT TRM UP
    {14, 4481},   // PLT ROL TRM ARM
    {15, 4480},   // PLT ROL TRM L
    {16, 4479},   // PLT ROL TRM R
    {17, 4478},   // YAW TRM ARM
    {18, 4477},   // YAW TRM LEFT
    {19, 4476},   // YAW TRM RIGHT
    {20, 4475},   // AFT DOOR OPEN
    {21, 4474},   // ENG 1 ALT FAIL
    {22, 4473},   // ANNUNC TEST
    {23, 4472},   // FLAP EXTEND
    {24, 4471},   // FLAP RETRACT
    {25, 4470},   // FWD DOOR OPEN
    {26, 4469},   // GEAR L
    {27, 4467},   // GEAR N
    {28, 4466},   // GEAR R
    {29, 4465},   // STALL WARN
    {30, 4464},   // STARTER ENGAGE
    {31, 4463},   // ADF VALID
    {32, 4462},   // ALTITUDE IN A1
    {33, 4461},   // ALTITUDE IN A2
    {34, 4460},   // ALTITUDE IN A4
    {35, 4459},   // ALTITUDE IN B1
    {36, 4458},   // ALTITUDE IN B2
    {37, 4457},   // ALTITUDE IN B4
    {38, 4456},   // ALTITUDE IN C1
    {39, 4455},   // ALTITUDE IN C2
    {40, 4454},   // ALTITUDE IN C4
    {41, 4453},   // ALTITUDE IN D4
    {42, 4452},   // DIR GYRO VALID
    {43, 4451},   // FADEC LH MAJ FAIL
    {44, 4450},   // FADEC LH MIN FAIL
    {45, 4449},   // FADEC RH MAJ FAIL
    {46, 4448},   // FADEC RH MIN FAIL
    {47, 4447},   // FLAP MOTOR HI
    {48, 4445},   // FLIGHT DIR VALID
    {49, 4444},   // GEAR WGT SWTCH
    {50, 4443},   // GPS SELECTED
    {51, 4442},   // RADAR ALTM VALID
    {52, 4441},   // TAWS INHIBIT
    {53, 4440},   // VERT GYRO VALID
    {54, 4439},   // VLOC SELECTED
    {55, 4437},   // LOW MAIN FUEL L
    {56, 4436},   // LOW MAIN FUEL R
    {57, 4435},   // LOW AUX FUEL L
    {58, 4434},   // LOW AUX FUEL R
    {59, 3205},   // START IMPL ENG 1
    {60, 2167},   // START RQST ENG 1
    {61, 4431},   // START IMPL ENG 2
    {62, 4430},   // START RQST ENG 2
    {63, 4429},   // LOW VOLTS 1
    {64, 4428},   // LOW VOLTS 2
    {65, 4427},   // ENG 1 FIRE
    {66, 4425},   // ENG 2 FIRE
    {67, 4424},   // LOW WATER ENG 1
    {68, 2535},   // LOW WATER ENG 2
    {69, 2534},   // STALL HTR LOAD
    {70, 4421},   // L FUEL XFER PUMP SWITCH ON
    {71, 4420},   // R FUEL XFER PUMP SWITCH ON
    {72, 4419},   // AUX FUEL XFER L
    {73, 4418},   // AUX FUEL XFER R
    {74, 4417},   // TRIM FAIL
    {75, 4416},   // PROP HEAT ON
    {76, 4415},   // PROP HEAT FAIL
    {77, 4413},   // ENG 1 LOW OIL P
    {78, 4412},   // PFD 1 FAN
    {79, 4411},   // PFD 2 FAN
    {80, 2533},   // MFD 1 FAN
    {81, 2165},   // ENG 1 GLOWPLUG ON
    {82, 4408},   // ENG 2 GLOWPLUG ON
    {83, 2493},   // ENG 2 ALT FAIL
    {84, 2492},   // PXO 1 FAN
    {85, 2491},   // PXO 2 FAN
    {86, 2490},   // ENG 1 ECU A FAIL
    {87, 2489},   // ENG 1 ECU B FAIL
    {88, 2422},   // ENG 2 ECU A FAIL
    {89, 2421},   // ENG 2 ECU B FAIL
    {90, 2420},   // LOW DEICE PRESS
    {91, 2419},   // HIGH DEICE PRESS
    {92, 2418},   // LOW DEICE FLUID LVL
    {93, 2407},   // STICK LIMIT FAIL
    {94, 2406},   // BAGGAGE DOOR OPEN
    {95, 2405},   // PITOT HEAT SWITCH
    {96, 2404},   // PITOT HEAT CURRENT
    {97, 2325},   // BATTERY 1 SELECTED
    {98, 2324},   // BATTERY 2 SELECTED
    {99, 2323},   // NON-ESSENTIAL BUS UNPOWERED
    {100, 2322},   // PXO1 BUS TIE NOT OPEN
    {101, 2321},   // PXO2 BUS TIE NOT OPEN
    {102, 2309},   // ALT SWITCH 1
    {103, 2308},   // ANTISKID FAIL
    {104, 2307},   // AVN FAN OFF
    {105, 2306},   // AVN FAN FAIL
    {106, 2215},   // CAB ALT 1 GT 10K
    {107, 2214},   // CAB ALT 1 GT 14 5K
    {108, 2213},   // CAB ALT 2 GT 10K
    {109, 2212},   // CAB ALT 2 GT 14 5K
    {110, 2211},   // ELEV TRIM NOT IN TAKEOFF
    {111, 4379},   // EMERGENCY BUS SWITCH
    {112, 4378},   // FDR FAIL
    {113, 4377},   // HYDRAULIC PRESS LOW
    {114, 4375},   // HYDRAULIC PUMP ON
    {115, 4374},   // LH FUEL FW SHUTOFF CLOSED
    {116, 4373},   // RH FUEL FW SHUTOFF CLOSED
    {117, 4372},   // LH GEAR ON GROUND
    {118, 4368},   // RH GEAR ON GROUND
    {119, 4367},   // LH GEN OFF
    {120, 4366},   // RH GEN OFF
    {121, 4365},   // LH PITOT STATIC HTR OFF
    {122, 4364},   // RH PITOT STATIC HTR OFF
    {123, 3204},   // LH WINDSHIELD AI FAIL
    {124, 4361},   // RH WINDSHIELD AI FAIL
    {125, 4360},   // LH WINDSHIELD AI ON
    {126, 4359},   // RH WINDSHIELD AI ON
    {127, 4358},   // LH WINDSHIELD OHEAT
    {128, 4357},   // RH WINDSHIELD OHEAT
    {129, 4356},   // MC ACKNOWLEDGE 1
    {130, 4355},   // MC ACKNOWLEDGE 2
    {131, 4353},   // MW ACKNOWLEDGE 1
    {132, 4352},   // MW ACKNOWLEDGE 2
    {133, 4351},   // OXYGEN OFF
    {134, 4350},   // PRESS STNBY
    {135, 4349},   // PRESS BIT FAIL
    {136, 4348},   // PRESS OFF
    {137, 4347},   // ROTARY TEST ANNUNC
    {138, 4346},   // ROTARY TEST CABIN ALT
    {139, 4345},   // ROTARY TEST OFF
    {140, 4344},   // ROTARY TEST OVRSPD
    {141, 4343},   // SPINDOWN FAIL
    {142, 4342},   // STALL TEST
    {143, 4341},   // STALL WARN FAIL
    {144, 4340},   // STALL WARN VANE HTR FAIL
    {145, 4339},   // CHECK DOORS
    {146, 4338},   // FLAP POS VALID
    {147, 4337},   // LANDING GEAR HANDLE EXTEND
    {148, 4336},   // LH AFT CB TRIPPED
    {149, 4335},   // RH AFT CB TRIPPED
    {150, 4334},   // LH AFT LIMITER BLOWN
    {151, 4333},   // RH AFT LIMITER BLOWN
    {152, 4332},   // LH ENGINE AI COLD CAUT
    {153, 4331},   // RH ENGINE AI COLD CAUT
    {154, 4330},   // LH ENGINE AI COLD ADV
    {155, 4329},   // RH ENGINE AI COLD ADV
    {156, 4327},   // LH FUEL BOOST ON
    {157, 4326},   // RH FUEL BOOST ON
    {158, 4325},   // LH FUEL FLTR BYPASS CLSD
    {159, 4324},   // RH FUEL FLTR BYPASS CLSD
    {160, 4323},   // LH FUEL PRESSURE LOW
    {161, 1163},   // RH FUEL PRESSURE LOW
    {162, 4321},   // RH FWD DOOR OPEN
    {163, 4320},   // LH T2 HTR FAIL
    {164, 1162},   // RH T2 HTR FAIL
    {165, 4318},   // LH SPEED BRAKE EXTENDED
    {166, 4317},   // SURFACE 1 DEICE ON
    {167, 4316},   // SURFACE 2 DEICE ON
    {168, 4315},   // TAIL DEICE FAIL
    {169, 4314},   // WING DEICE FAIL
    {170, 4313},   // RH SPEED BRAKE EXTENDED
    {171, 4312},   // STALL WARN HI
    {172, 4311},   // LH FUEL BOOST CAUT
    {173, 4310},   // RH FUEL BOOST CAUT
    {174, 4309},   // FUEL LOW INOP L
    {175, 4308},   // FUEL LOW INOP R
    {176, 4306},   // START IMPL ENG 1 B
    {177, 4305},   // START IMPL ENG 2 B
    {178, 4304},   // LH N1 HIGH WARN ON
    {179, 4303},   // RH N1 HIGH WARN ON
    {180, 4302},   // ENG 1 EVENT MARKER ON
    {181, 4301},   // ENG 2 EVENT MARKER ON
    {182, 3203},   // LH N2 HIGH WARN ON
    {183, 4299},   // RH N2 HIGH WARN ON
    {184, 4298},   // LH ITT HIGH CAUT ON
    {185, 4297},   // RH ITT HIGH CAUT ON
    {186, 4296},   // LH ITT HIGH WARN ON
    {187, 4295},   // RH ITT HIGH WARN ON
    {188, 4294},   // CO LEVEL ALARM
    {189, 4293},   // AIR PUMP 1
    {190, 2179},   // AIR PUMP 2
    {191, 2163},   // AUDIO INHIBIT 1
    {192, 2175},   // AUDIO INHIBIT 2
    {193, 2159},   // AUDIO INHIBIT 3
    {194, 4288},   // BETA
    {195, 2173},   // EMER PWR LVR
    {196, 2187},   // FOD DOOR BYPASS
    {197, 2171},   // FOD DOOR NORM
    {198, 2185},   // IGNITION ON
    {199, 4283},   // LH PITOT STATIC HTR FAIL
    {200, 4282},   // RH PITOT STATIC HTR FAIL
    {201, 4281},   // STANDBY POWER
    {202, 4280},   // AFCS DISCONNECT IN CFG
    {203, 4279},   // RESERVE 10
    {204, 4278},   // L FUEL SELECT
    {205, 4277},   // R FUEL SELECT
    {206, 4276},   // FUEL SELECT OFF
    {207, 4275},   // VAPOR SUPPRESS L
    {208, 4274},   // VAPOR SUPPRESS R
    {209, 4273},   // RUDDER HOLD
    {210, 4272},   // IMPENDING STALL
    {211, 4271},   // FLAPS FAIL A
    {212, 4270},   // LOW FUEL L
    {213, 4269},   // LOW FUEL R
    {214, 4268},   // LOW FUEL RES
    {215, 3202},   // STARTER ON
    {216, 4266},   // RESERVE 5
    {217, 3201},   // RESERVE 6
    {218, 4264},   // RESERVE 7
    {219, 4263},   // RESERVE 8
    {220, 4262},   // RESERVE 9
    {221, 4261},   // TC BLEED LEAK
    {222, 4260},   // RESERVE 1
    {223, 4259},   // RESERVE 2
    {224, 4258},   // RESERVE 3
    {225, 4257},   // RESERVE 4
    {226, 4256},   // FLAPS FAIL B
    {227, 4255},   // AIR COND ON
    {228, 4254},   // ALTI CAB
    {229, 4253},   // AUTO FUEL SEL
    {230, 4252},   // FUEL BOOST AUTO
    {231, 4251},   // BAT OFF
    {232, 4250},   // BAT OVHT
    {233, 4249},   // BLEED ON
    {234, 4248},   // BLEED OVER TMP
    {235, 4247},   // CHIP ON
    {236, 4246},   // DEMIST ON
    {237, 4245},   // DIFF PRESS CAB
    {238, 4244},   // DUMP ON
    {239, 4243},   // ECS FAULT
    {240, 4242},   // ELT ON
    {241, 4241},   // FAN ON
    {242, 4240},   // FAN SPEED
    {243, 4239},   // FRONT PRESS ON
    {244, 4238},   // GEAR WARN
    {245, 4237},   // GPU SELECT
    {246, 4236},   // IN SEP DI EXTD
    {247, 4235},   // IN SEP DI SEL
    {248, 4234},   // L LDG DN
    {249, 4233},   // L LDG UP
    {250, 4232},   // LO POWER
    {251, 4230},   // MAIN GEN
    {252, 4229},   // NS LDG DN
    {253, 4228},   // NS LDG UP
    {254, 4227},   // O SPEED VALVE
    {255, 4226},   // PARK BRAKE
    {256, 4225},   // PIT1 DI PWR
    {257, 4224},   // PIT1 DI SEL
    {258, 4223},   // PIT2 DI PWR
    {259, 4222},   // PIT2 DI SEL
    {260, 4221},   // PRESS HIGH
    {261, 4220},   // PROP 1 HEAT PWR
    {262, 4218},   // PRSOV ON
    {263, 4217},   // R LDG DN
    {264, 4216},   // R LDG UP
    {265, 4215},   // REAR PRESS ON
    {266, 2199},   // SIGN 75 DN
    {267, 2158},   // TEMP DUCT H
    {268, 4211},   // TEMP HIGH
    {269, 4210},   // VAC LO
    {270, 3888},   // LANDING LIGHT ON
    {271, 4205},   // TAXI LIGHT ON
    {272, 4204},   // CABIN ALTITUDE HI
    {273, 4203},   // MCP FAULT LMP
    {274, 4202},   // EMER DOOR OPEN
    {275, 4201},   // HYDRAULIC TEMP 1 HIGH
    {276, 4200},   // HYDRAULIC TEMP 2 HIGH
    {277, 4199},   // HYDRAULIC SHUTOFF 1
    {278, 4197},   // HYDRAULIC SHUTOFF 2
    {279, 1161},   // HYDRAULIC PRESS LOW 2
    {280, 4194},   // BRAKE FAIL
    {281, 4192},   // RH GEAR ON GROUND 2
    {282, 4191},   // LH GEAR ON GROUND 2
    {283, 4189},   // GEAR SILENCER
    {284, 4188},   // GEAR_FIRE_1
    {285, 4187},   // GEAR_FIRE_FAIL_1
    {286, 4186},   // GEAR_FIRE_2
    {287, 4185},   // GEAR_FIRE_FAIL_2
    {288, 4183},   // CARGO SMOKE FAIL 1
    {289, 4182},   // CARGO SMOKE FAIL 2
    {290, 4181},   // CARGO SMOKE 1
    {291, 4180},   // CARGO SMOKE 2
    {292, 4179},   // EMER LIGHT ARMED
    {293, 2181},   // PIL AP DISCONNECT
    {294, 4177},   // COPIL AP DISCONNECT
    {295, 4176},   // STALL WARN INHIBITED 1
    {296, 4175},   // STALL WARN INHIBITED 2
    {297, 4174},   // PITOT HTR 1 ON
    {298, 4173},   // PITOT HTR 2 ON
    {299, 4172},   // STATIC HTR 1A ON
    {300, 4171},   // STATIC HTR 1B ON
    {301, 4170},   // STATIC HTR 2A ON
    {302, 4168},   // STATIC HTR 2B ON
    {303, 4167},   // AOA HEATER ON
    {304, 4166},   // PIL TIMER SWITCH
    {305, 4165},   // COPIL TIMER SWITCH
    {306, 4164},   // TAKEOFF CNFG SWITCH
    {307, 4163},   // LH ELEV TRIM FAIL
    {308, 4161},   // LH ELEV TRIM FAIL 2
    {309, 4160},   // ELEV TRIM ACTIVE
    {310, 4159},   // RH ELEV TRIM FAIL
    {311, 4158},   // RH ELEV TRIM FAIL 2
    {312, 4157},   // RH ELEV TRIM ACTIVE
    {313, 4156},   // AFCS PIL PTCH CMD VALID
    {314, 4155},   // AFCS COPIL PTCH CMD VALID
    {315, 4154},   // AFCS YAW CMD VALID
    {316, 4153},   // RH PXO PTCH TRIM UP
    {317, 4152},   // RH PXO PTCH TRIM DN
    {318, 4150},   // LH PXO PTCH TRIM UP
    {319, 4149},   // LH PXO PTCH TRIM DN
    {320, 4148},   // AILERON TRIM FAIL
    {321, 4147},   // LH RUDDER LIMIT
    {322, 4146},   // RH RUDDER LIMIT
    {323, 4145},   // BLEED 1 RING 1 LEAK
    {324, 4144},   // BLEED 1 RING 2 LEAK
    {325, 4143},   // BLEED 2 RING 1 LEAK
    {326, 4142},   // BLEED 2 RING 2 LEAK
    {327, 4141},   // BLEED 1 VALVE CLOSED
    {328, 4140},   // BLEED 1 OVERTEMP
    {329, 4139},   // BLEED 2 VALVE CLOSED
    {330, 4138},   // BLEED 2 OVERTEMP
    {331, 4137},   // RAM AIR VALVE OPEN
    {332, 4136},   // RAM AIR VALVE CMD CLOSED
    {333, 4135},   // EBAY OVERTEMP
    {334, 4134},   // REAR RACK FAN ON
    {335, 4133},   // BLOWER ON
    {336, 4132},   // BAG TEMP LOW
    {337, 4131},   // BAG HEAT FAIL 1
    {338, 4130},   // BAG HEAT FAIL 2
    {339, 4129},   // DEICE FAIL
    {340, 4128},   // ICE DETECTED
    {341, 4127},   // DEICE CMD ON
    {342, 4125},   // OXYGEN PAX PRESS LOW
    {343, 4124},   // OXYGEN CREW PRESS LOW
    {344, 4122},   // CAB ALT HI SWITCH
    {345, 3199},   // OXYGEN MASK AUTO
    {346, 3206},   // ENG 1 EXTINGUISH
    {347, 4118},   // ENG 2 EXTINGUISH
    {348, 4117},   // ENG 1 FIRE DETECT FAIL
    {349, 4116},   // ENG 2 FIRE DETECT FAIL
    {350, 2183},   // ENG 1 FIRE EXTING FAIL
    {351, 4114},   // ENG 2 FIRE EXTING FAIL
    {352, 4113},   // EXTINGUISH LOW PRESS
    {353, 4112},   // BC 1 CLOSED
    {354, 4111},   // BC 2 CLOSED
    {355, 4110},   // EBC 1 CLOSED
    {356, 4109},   // EBC 2 CLOSED
    {357, 4108},   // LH GLC 1 CLOSED
    {358, 4107},   // LH GLC 2 CLOSED
    {359, 3198},   // RH GLC 1 CLOSED
    {360, 4105},   // RH GLC 2 CLOSED
    {361, 4104},   // LH SC 1 CLOSED
    {362, 4103},   // LH SC 2 CLOSED
    {363, 4102},   // RH SC 1 CLOSED
    {364, 4101},   // RH SC 2 CLOSED
    {365, 4100},   // QSC CLOSED
    {366, 4099},   // BTC 1 CLOSED
    {367, 4098},   // BTC 2 CLOSED
    {368, 4097},   // GPU SW ON
    {369, 3196},   // GPC CLOSED
    {370, 4095},   // BTC SW 1 OPEN
    {371, 4094},   // BTC SW 2 OPEN
    {372, 4093},   // FUEL XFER PUMP ON L
    {373, 4092},   // FUEL XFER PUMP ON R
    {374, 4091},   // FUEL XFER VALVE OPEN
    {375, 4090},   // FUEL XFER VALVE CLOSED
    {376, 4089},   // FUEL XFER CMD OPEN
    {377, 4088},   // FUEL XFER CMD CLOSED
    {378, 4087},   // LH FUEL SHUTOFF CMD OPEN
    {379, 4086},   // LH FUEL SHUTOFF CMD CLSD
    {380, 4085},   // RH FUEL SHUTOFF CMD OPEN
    {381, 4084},   // RH FUEL SHUTOFF CMD CLSD
    {382, 4083},   // LH FUEL SHUTOFF OPEN
    {383, 4082},   // RH FUEL SHUTOFF OPEN
    {384, 4081},   // RH BLOWER ON
    {385, 4080},   // ENG 1 STOP POS
    {386, 4079},   // ENG 2 STOP POS
    {387, 4078},   // ECS CREW CTRL FAIL
    {388, 4077},   // ECS PAX CTRL FAIL
    {389, 4076},   // AFCS GO AROUND BACKUP
    {390, 4075},   // EMERGENCY BLEED
    {391, 4074},   // PROP FEATHER
    {392, 4073},   // STBY ATT BATT HTR FAIL
    {393, 4072},   // STBY ATTITUDE
    {394, 4071},   // GENERATOR FAIL
    {395, 4070},   // RESERVE 11
    {396, 2172},   // FUEL SLCT OFF L
    {397, 4068},   // FUEL SLCT OFF R
    {398, 4067},   // A ICE NORM MODE
    {399, 4065},   // A ICE HIGH MODE
    {400, 4064},   // STBY PWR INOP
    {401, 4063},   // ALT OVRHT
    {402, 4061},   // CHIP ACC
    {403, 2198},   // CHIP RED
    {404, 4059},   // BAT HOT
    {405, 4058},   // ETM FAULT
    {406, 4057},   // ETM EVENT 1
    {407, 3231},   // ETM EVENT 2
    {408, 3260},   // ETM ENG OFF
    {409, 3263},   // ETM CAPTURE
    {410, 4053},   // PROP HEAT AUTO
    {411, 4052},   // CB NOT ENGAGED
    {412, 4051},   // CABIN HEAT ON
    {413, 4049},   // STALL WARN VANE HTR ON
    {414, 4048},   // GEN OVRHT
    {415, 4047},   // BLEED OFF
    {416, 4046},   // BLEED TEMP
    {417, 4045},   // ECS FAULT 1
    {418, 4044},   // ECS FAULT 2
    {419, 4043},   // P3 STATUS
    {420, 4042},   // ALT AIR DOOR OPEN
    {421, 4041},   // FLAPS 100%
    {422, 4040},   // FLAPS 50%
    {423, 4039},   // FLAPS 0%
    {424, 4038},   // FUEL FILTER BYPASS
    {425, 4037},   // DEICE PUMP SETTING MAX
    {426, 3210},   // DEICE PUMP SETTING NORMAL
    {427, 4035},   // OXYGEN SYSTEM FAULT
    {428, 4034},   // OXYGEN SYSTEM OFF
    {429, 3282},   // OXYGEN REQUIRED
    {430, 4032},   // FADEC LH DATA LOSS
    {431, 4031},   // FADEC LH MAP SENSOR FAULT
    {432, 4030},   // FADEC LH FPRES SENSOR FAULT
    {433, 4028},   // FADEC LH MAT SENSOR FAULT
    {434, 4027},   // FADEC LH CHT SENSOR FAULT
    {435, 4026},   // FADEC LH EGT SENSOR FAULT
    {436, 4025},   // FADEC LH FUEL BOOST PUMP SC
    {437, 4024},   // FADEC LH CHT OVERTEMP
    {438, 4023},   // FADEC LH EGT OVERTEMP
    {439, 4022},   // FADEC LH ENG TIMING FAULT
    {440, 3195},   // FADEC LH MECH FUEL PUMP FAIL
    {441, 4020},   // FADEC LH DEAD CYL DETECT
    {442, 4019},   // FADEC LH LEAN MISFIRE DETECT
    {443, 4018},   // FADEC LH CYL BKUP CTRL MODE
    {444, 4017},   // FADEC LH CHNL DISABLED
    {445, 4016},   // FADEC LH LOW VOLTAGE FAULT
    {446, 4015},   // FADEC LH OP SENSOR FAULT
    {447, 4014},   // FADEC LH OT SENSOR FAULT
    {448, 4013},   // FADEC LH ENG OVERSPEED
    {449, 4012},   // FADEC LH HIGH OIL TEMP
    {450, 4011},   // FADEC LH LOW IDLE OIL PRESS
    {451, 4010},   // FADEC LH HIGH OIL PRESS
    {452, 4008},   // FADEC LH HOT HEAD OPERATION
    {453, 4007},   // FADEC LH LOW TAKEOFF OIL TEMP
    {454, 4006},   // FADEC LH LOW TAKEOFF CHT
    {455, 4005},   // CVR ERASE
    {456, 4004},   // CVR FAIL
    {457, 457},   // UNKNOWN
};
const iohub_dscrt_name_row DSCRT_OUT_NAMES[IOHUB_DSCRT_OUT_ROWS] = {
    {0, 3004},   // OFF
    {1, 4003},   // PITCH TRIM ENBL
    {2, 4002},   // ROLL TRIM ENBL
    {3, 3999},   // YAW TRIM ENBL
    {4, 3998},   // ALTITUDE ALERT
    {5, 3997},   // ALTITUDE OUT A1
    {6, 3995},   // ALTITUDE OUT A2
    {7, 3994},   // ALTITUDE OUT A4
    {8, 3993},   // ALTITUDE OUT B1
    {9, 3992},   // ALTITUDE OUT B2
    {10, 3991},   // ALTITUDE OUT B4
    {11, 3990},   // ALTITUDE OUT C1
    {12, 3989},   // ALTITUDE OUT C2
    {13, 3988},   // ALTITUDE OUT C4
    {14, 3987},   // ALTITUDE OUT D4
    {15, 3986},   // ALTITUDE VALID
    {16, 482},   // APPROACH
    {17, 3985},   // AS WARN AIRFRAME
    {18, 3984},   // AS WARN LDG GEAR
    {19, 3983},   // AUTO
    {20, 3982},   // BACK COURSE
    {21, 2037},   // GPS
    {22, 3981},   // GPS INTEGRITY
    {23, 3980},   // HEADING VALID
    {24, 3979},   // ILS/GPS APRCH
    {25, 3978},   // MESSAGE
    {26, 2994},   // OBS
    {27, 3977},   // PARALLEL TRACK
    {28, 3976},   // SKYWTCH CTRL 1
    {29, 3975},   // SKYWTCH CTRL 2
    {30, 3973},   // TAWS CAUTION
    {31, 3972},   // TAWS UNAVAILABLE
    {32, 3971},   // TAWS WARNING
    {33, 3970},   // TERMINAL
    {34, 3969},   // VLOC
    {35, 3968},   // WAYPOINT
    {36, 3967},   // ROLL STRG VALID
    {37, 3966},   // OVERSPEED WARN
    {38, 3965},   // UNDERSPEED WARN
    {39, 4437},   // LOW MAIN FUEL L
    {40, 4436},   // LOW MAIN FUEL R
    {41, 3964},   // TAS STANDBY MODE
    {42, 3963},   // TAS TEST MODE
    {43, 2197},   // AIRBORNE STATUS
    {44, 3961},   // BUS TIE RELAY
    {45, 3960},   // FLIGHT HOUR METER
    {47, 3958},   // MC ON
    {48, 3957},   // MW ON
    {46, 3959},   // IAS > 130 KTS
    {49, 3956},   // STICK LIMIT ACTIVE
    {50, 2163},   // AUDIO INHIBIT 1
    {51, 2175},   // AUDIO INHIBIT 2
    {52, 2159},   // AUDIO INHIBIT 3
    {53, 3955},   // GA ANNUNC
    {61, 4260},   // RESERVE 1
    {54, 4276},   // FUEL SELECT OFF
    {55, 4258},   // RESERVE 3
    {56, 4257},   // RESERVE 4
    {57, 3954},   // RA TEST
    {58, 3953},   // OXYGEN ON
    {59, 4351},   // OXYGEN OFF
    {60, 3952},   // RUDDER LIMITER INHIBIT
    {62, 3951},   // MOQ AP ENGAGED
    {63, 4259},   // RESERVE 2
    {64, 4264},   // RESERVE 7
    {65, 4263},   // RESERVE 8
    {66, 3950},   // MACH TRIM CMD UP
    {67, 3949},   // MACH TRIM CMD DOWN
    {68, 3948},   // MACH TRIM CMD VALID
    {69, 3947},   // PITCH TRIM CMD VALID
    {70, 3946},   // PITCH TRIM CMD UP
    {71, 3945},   // PITCH TRIM CMD DOWN
    {72, 3944},   // PITCH RATE HIGH
    {73, 2174},   // YAW TRIM CMD VALID
    {74, 3942},   // YAW TRIM CMD RIGHT
    {75, 3194},   // YAW TRIM CMD LEFT
    {76, 3287},   // FUEL RETURN
    {77, 3939},   // LEFT WING HEAVY
    {78, 3938},   // RIGHT WING HEAVY
    {79, 3937},   // OVER PERCENT NG
    {80, 3289},   // FUEL SELECT OFF A
    {81, 3935},   // FUEL SELECT OFF B
    {82, 3934},   // ETM TREND
    {83, 3933},   // ALERT DSCRT 0
    {84, 3932},   // ALERT DSCRT 1
    {85, 3931},   // ALERT DSCRT 2
    {86, 3930},   // ALERT DSCRT 3
    {87, 3929},   // ALERT DSCRT 4
    {88, 3928},   // ALERT DSCRT 5
    {89, 3927},   // ALERT DSCRT 6
    {90, 3926},   // ALERT DSCRT 7
    {91, 3925},   // ALERT DSCRT 8
    {92, 3924},   // ALERT DSCRT 9
    {93, 3923},   // ALERT DSCRT 10
    {94, 3922},   // ALERT DSCRT 11
    {95, 3921},   // ALERT DSCRT 12
    {96, 3920},   // ALERT DSCRT 13
    {97, 3919},   // ALERT DSCRT 14
    {98, 3918},   // ALERT DSCRT 15
    {99, 3917},   // ALERT DSCRT 16
    {100, 3916},   // ALERT DSCRT 17
    {101, 3915},   // ALERT DSCRT 18
    {102, 3914},   // ALERT DSCRT 19
    {103, 4413},   // ENG 1 LOW OIL P
    {104, 3913},   // LANDING GEAR
    {105, 3201},   // RESERVE 6
    {106, 4266},   // RESERVE 5
};

uint16_t find_text(const iohub_dscrt_name_row* tbl, uint32_t rows, uint32_t id) {
  if (id > 0xFFFF) return IOHUB_DSCRT_NO_TEXT;
  const uint16_t key = static_cast<uint16_t>(id);
  const int32_t row = utl_tbl_find(&key, sizeof key, tbl, sizeof *tbl, static_cast<int32_t>(rows),
                                   static_cast<int32_t>(rows));
  return row >= 0 && static_cast<uint32_t>(row) < rows ? tbl[row].text : static_cast<uint16_t>(IOHUB_DSCRT_NO_TEXT);
}

}  // namespace

extern "C" uint16_t iohub_dscrt_in_get_code(uint32_t id) {
  // The "UNKNOWN" row is the not-found answer, so its text is never given.
  const uint16_t key = static_cast<uint16_t>(id);
  if (id > 0xFFFF) return IOHUB_DSCRT_NO_TEXT;
  const int32_t row = utl_tbl_find(&key, sizeof key, DSCRT_IN_NAMES, sizeof(iohub_dscrt_name_row),
                                   IOHUB_DSCRT_IN_ROWS, IOHUB_DSCRT_IN_UNKNOWN);
  if (row < 0 || static_cast<uint32_t>(row) >= IOHUB_DSCRT_IN_UNKNOWN) return IOHUB_DSCRT_NO_TEXT;
  return DSCRT_IN_NAMES[row].text;
}

extern "C" uint16_t iohub_dscrt_out_get_code(uint32_t id) {
  return find_text(DSCRT_OUT_NAMES, IOHUB_DSCRT_OUT_ROWS, id);
}
